// Host backend: errno values as DOS error codes. Only the mapping of host
// errors onto DOS's may live here.
#include "errors.h"

#include <errno.h>
#include <sys/stat.h>

#include "pc/dos.h"

namespace {

// DOS's own codes for the cases its enumeration in dos.h does not name.
enum : uint16_t { ErrorInvalidFunction = 1, ErrorInvalidFormat = 11, ErrorNotSameDevice = 17 };

bool DirectoryOfExists(const std::string& hostPath) {
    size_t slash = hostPath.find_last_of('/');
    std::string directory = slash == std::string::npos ? std::string(".")
                            : slash == 0               ? std::string("/")
                                                       : hostPath.substr(0, slash);
    struct stat info;
    return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

uint16_t DosError(int error) {
    switch (error) {
    case ENOENT: return dos::ErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return dos::ErrorPathNotFound;
    case EMFILE:
    case ENFILE: return dos::ErrorTooManyFiles;
    case EBADF: return dos::ErrorInvalidHandle;
    case EPIPE: return dos::ErrorBrokenPipe;
    case ENOMEM:
    case EAGAIN: return dos::ErrorNotEnoughMemory;
    case EEXIST: return dos::ErrorFileExists;
    case ENOEXEC: return ErrorInvalidFormat;
    case EXDEV: return ErrorNotSameDevice;
    case EINVAL: return ErrorInvalidFunction;
    default: return dos::ErrorAccessDenied;  // EACCES, EPERM, EROFS, EISDIR, EBUSY, ...
    }
}

uint16_t DosPathError(int error, const std::string& hostPath) {
    if (error == ENOENT && !DirectoryOfExists(hostPath)) return dos::ErrorPathNotFound;
    return DosError(error);
}
