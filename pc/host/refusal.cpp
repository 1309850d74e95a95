// Host backend: refusing to start. Only the refusal may live here.
#include "refusal.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <string>

void RefuseToStart(const char* reason) {
    std::string line = program_invocation_short_name;
    line += ": ";
    line += reason;
    line += '\n';
    ssize_t written = write(2, line.data(), line.size());
    (void)written;  // nowhere left to report a failed report
    _exit(1);
}
