// Host backend: the program's environment, which is the host's. Only the
// look-up of variables and their DOS form (PATH as a DOS list, every value in
// code page 437, TEMP from the host's own names for it) may live here.
#include <stdlib.h>

#include <cstring>
#include <string>

#include "cp437.h"
#include "paths.h"
#include "pc/psp.h"

namespace {

bool IsSet(const char* name) {
    const char* value = getenv(name);
    return value && *value;
}

}  // namespace

uint16_t psp::Environment(const char* name, char* value, uint16_t capacity) {
    if (capacity == 0) return 0;
    const char* found = getenv(name);
    std::string text;
    if (std::strcmp(name, "PATH") == 0) {
        // The search path is the one value the runtime splits itself, at ';'.
        if (!found) return 0;
        text = DosPathList(found);
    } else if (std::strcmp(name, "TEMP") == 0 && !IsSet("TEMP") && !IsSet("TMP")) {
        // A Linux session names its directory for temporary files TMPDIR,
        // or names none and means /tmp; DOS programs look for TEMP and TMP.
        text = DosPath(IsSet("TMPDIR") ? getenv("TMPDIR") : "/tmp");
    } else {
        if (!found) return 0;
        text = DosText(found);
    }
    size_t length = text.size() < capacity ? text.size() : capacity - 1u;
    std::memcpy(value, text.data(), length);
    value[length] = 0;
    return static_cast<uint16_t>(length);
}
