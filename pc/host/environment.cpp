// Host backend: the program's environment, which is the host's. Only the
// look-up of variables and their DOS form (PATH as a DOS list, every value in
// code page 437) may live here.
#include <stdlib.h>

#include <cstring>
#include <string>

#include "cp437.h"
#include "paths.h"
#include "pc/psp.h"

uint16_t psp::Environment(const char* name, char* value, uint16_t capacity) {
    const char* found = getenv(name);
    if (!found || capacity == 0) return 0;
    // The search path is the one value the runtime splits itself, at ';'.
    std::string text = std::strcmp(name, "PATH") == 0 ? DosPathList(found) : DosText(found);
    size_t length = text.size() < capacity ? text.size() : capacity - 1u;
    std::memcpy(value, text.data(), length);
    value[length] = 0;
    return static_cast<uint16_t>(length);
}
