// Host backend: whether a found file may be believed. Only the owner and
// write-permission test of the file, of a link naming it and of the current
// directory may live here.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "paths.h"
#include "pc/trust.h"

namespace {

// Belongs to root or to the running user, and others cannot change it.
bool Believed(const struct stat& info) {
    return (info.st_uid == 0 || info.st_uid == geteuid()) && (info.st_mode & S_IWOTH) == 0;
}

}  // namespace

bool dos::TrustedFile(const char* path) {
    std::string host;
    if (HostPath(path, host) != 0 || host.empty()) return false;
    struct stat named, file;
    if (lstat(host.c_str(), &named) != 0 || stat(host.c_str(), &file) != 0) return false;
    // A link's own mode is always writable by all, so only its owner counts.
    if (S_ISLNK(named.st_mode) && named.st_uid != 0 && named.st_uid != geteuid()) return false;
    if (!S_ISREG(file.st_mode) || !Believed(file)) return false;
    if (host[0] == '/') return true;
    struct stat current;
    return stat(".", &current) == 0 && Believed(current);
}
