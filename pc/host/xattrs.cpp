// Host backend: copying the extended attributes of a replaced file onto the
// new one. Only the listing, reading, setting and removing of them may live
// here.
#include "xattrs.h"

#include <errno.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// The names of a file's attributes; empty where the file system has none.
bool ListNames(ssize_t (*list)(const void*, char*, size_t), const void* file, std::vector<std::string>& names) {
    std::vector<char> bytes;
    for (;;) {
        ssize_t size = list(file, nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        bytes.resize(static_cast<size_t>(size));
        size = list(file, bytes.data(), bytes.size());
        if (size >= 0) {
            bytes.resize(static_cast<size_t>(size));
            break;
        }
        if (errno != ERANGE) return errno == ENOTSUP;
    }
    for (size_t at = 0; at < bytes.size();) {
        std::string name(bytes.data() + at);
        at += name.size() + 1;
        if (!name.empty()) names.push_back(name);
    }
    return true;
}

ssize_t ListOfPath(const void* file, char* names, size_t size) {
    return llistxattr(static_cast<const std::string*>(file)->c_str(), names, size);
}

ssize_t ListOfHandle(const void* file, char* names, size_t size) {
    return flistxattr(*static_cast<const int*>(file), names, size);
}

// Attributes an ordinary user sets on a file of their own; root sets any.
bool OursToSet(const std::string& name) {
    return geteuid() == 0 || name.rfind("user.", 0) == 0 || name.rfind("system.posix_acl_", 0) == 0;
}

// The value of the old file's attribute; false when the process may not
// read it (or it went in the meantime).
bool ReadValue(const std::string& path, const std::string& name, std::vector<char>& value) {
    for (;;) {
        ssize_t size = lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<size_t>(size));
        size = lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (size >= 0) {
            value.resize(static_cast<size_t>(size));
            return true;
        }
        if (errno != ERANGE) return false;
    }
}

}  // namespace

bool CopyExtendedAttributes(const std::string& hostPath, int fd) {
    std::vector<std::string> old, made;
    if (!ListNames(ListOfPath, &hostPath, old) || !ListNames(ListOfHandle, &fd, made)) return false;
    // Of what the new file got by itself only an ACL inherited from the
    // directory goes; the kernel's own labels stay.
    const std::string acl = "system.posix_acl_access";
    if (std::find(made.begin(), made.end(), acl) != made.end() && std::find(old.begin(), old.end(), acl) == old.end() &&
        fremovexattr(fd, acl.c_str()) != 0 && errno != ENODATA)
        return false;
    for (const std::string& name : old) {
        std::vector<char> value;
        if (!ReadValue(hostPath, name, value)) continue;
        if (fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0) continue;
        if (OursToSet(name)) return false;
    }
    return true;
}
