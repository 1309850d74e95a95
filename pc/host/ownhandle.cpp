// Host backend: recognizing a name of one of the process's own open files.
// Only the matching of those names may live here.
#include "ownhandle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The number after `prefix`, all digits; -1 otherwise.
int NumberAfter(const std::string& path, const std::string& prefix) {
    if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size() || path.size() > prefix.size() + 9)
        return -1;
    for (size_t i = prefix.size(); i < path.size(); ++i)
        if (path[i] < '0' || path[i] > '9') return -1;
    return std::atoi(path.c_str() + prefix.size());
}

}  // namespace

int OwnDescriptor(const std::string& hostPath) {
    int fd = -1;
    if (hostPath == "/dev/stdin")
        fd = 0;
    else if (hostPath == "/dev/stdout")
        fd = 1;
    else if (hostPath == "/dev/stderr")
        fd = 2;
    else if ((fd = NumberAfter(hostPath, "/dev/fd/")) < 0 && (fd = NumberAfter(hostPath, "/proc/self/fd/")) < 0)
        fd = NumberAfter(hostPath, "/proc/" + std::to_string(getpid()) + "/fd/");
    return fd >= 0 && fcntl(fd, F_GETFD) >= 0 ? fd : -1;
}
