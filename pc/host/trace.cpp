// Host backend: the platform trace into the file PC_TRACE names, and the
// signal PC_RAISE provokes at a traced moment. Only the opening of that file,
// the writing of its lines and that one signal may live here.
#include "trace.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Kept above the descriptors a tool opens itself, so that tracing does not
// change the DOS handle numbers the tool sees.
constexpr int TraceFdFloor = 64;

int TraceFd = -1;
// The name the open file was opened under. A program sets PC_TRACE before it
// starts, but a test may set it later, so each line looks at it again. A
// plain array, so that lines traced on the way out still find it.
char TraceName[4096];

void FollowTraceName() {
    const char* wanted = getenv("PC_TRACE");
    if (!wanted) wanted = "";
    if (std::strcmp(wanted, TraceName) == 0) return;
    if (TraceFd >= 0) close(TraceFd);
    TraceFd = -1;
    TraceName[0] = 0;
    size_t length = std::strlen(wanted);
    if (length == 0 || length >= sizeof TraceName) return;
    std::memcpy(TraceName, wanted, length + 1);
    int fd = open(wanted, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return;
    TraceFd = fcntl(fd, F_DUPFD_CLOEXEC, TraceFdFloor);
    if (TraceFd < 0) TraceFd = fd;
    else close(fd);
}

bool Raised;

// The signal PC_RAISE asks for at this line, once; 0 for none.
int SignalAt(const std::string& line) {
    const char* wanted = getenv("PC_RAISE");
    if (Raised || !wanted) return 0;
    const char* colon = std::strchr(wanted, ':');
    if (!colon || line.compare(0, std::strlen(colon + 1), colon + 1) != 0) return 0;
    Raised = true;
    return std::atoi(wanted);
}

}  // namespace

void Trace(const char* format, ...) {
    FollowTraceName();
    if (TraceFd < 0 && !getenv("PC_RAISE")) return;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    char small[512];
    int length = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    std::string line;
    if (static_cast<size_t>(length) < sizeof small) {
        line.assign(small, length);
    } else {
        line.resize(length + 1);
        vsnprintf(line.data(), line.size(), format, again);
        line.resize(length);
    }
    va_end(again);
    int signal = SignalAt(line);
    line += '\n';
    if (TraceFd >= 0) {
        ssize_t ignored = write(TraceFd, line.data(), line.size());
        (void)ignored;
    }
    if (signal > 0) raise(signal);
}
