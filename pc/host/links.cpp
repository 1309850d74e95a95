// Host backend: opening a name to read it, following only the user's and
// root's links. Only that rule may live here.
#include "links.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"
#include "pc/dirhandle.h"

namespace {

// Links in a chain before the name is taken as a loop, as the kernel counts.
constexpr int MostLinks = 40;

}  // namespace

uint16_t OpenTrustingOwnLinks(int directoryFd, std::string path, int flags, int& fd) {
    for (int links = 0;; ++links) {
        fd = openat(directoryFd, path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) return dos::ErrorNone;
        // A link is ELOOP, or ENOTDIR where a directory is asked for.
        int error = errno;
        if (error != ELOOP && error != ENOTDIR) return DosPathError(error, path);
        // The link itself, held while its owner is checked and it is read.
        int link = openat(directoryFd, path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (link < 0) return DosPathError(errno, path);
        struct stat info;
        if (fstat(link, &info) != 0 || !S_ISLNK(info.st_mode) || links == MostLinks) {
            close(link);
            return error == ENOTDIR ? DosPathError(error, path) : uint16_t(dos::ErrorAccessDenied);
        }
        if (info.st_uid != geteuid() && info.st_uid != 0) {
            close(link);
            return dos::ErrorOthersLink;
        }
        char bytes[PATH_MAX];
        ssize_t length = readlinkat(link, "", bytes, sizeof bytes);
        close(link);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof bytes) return dos::ErrorAccessDenied;
        std::string pointed(bytes, static_cast<size_t>(length));
        // A relative target is relative to the link's own directory.
        size_t slash = path.rfind('/');
        path = pointed[0] == '/' || slash == std::string::npos ? pointed : path.substr(0, slash + 1) + pointed;
    }
}
