// Host backend: translation between DOS paths and host paths. Only the
// mapping of drives, separators, search lists and the names' character sets
// may live here.
#include "paths.h"

#include <limits.h>
#include <stdlib.h>

#include "cp437.h"
#include "pc/dos.h"

uint16_t HostPath(const char* dosPath, std::string& hostPath) {
    std::string path = dosPath;
    bool hasDrive = path.size() >= 2 && path[1] == ':' &&
                    ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (hasDrive) {
        if (path[0] != 'C' && path[0] != 'c') return dos::ErrorInvalidDrive;
        path.erase(0, 2);
        // C: alone is the current directory of drive C:, which is the host's.
        if (path.empty()) path.assign(1, '.');
    }
    // The separators first: a marked backslash is a character of a name.
    for (char& c : path)
        if (c == '\\') c = '/';
    hostPath = HostText(path);
    return dos::ErrorNone;
}

std::string DosName(const std::string& hostName) {
    std::string name;
    for (char c : DosText(hostName)) {
        auto byte = static_cast<uint8_t>(c);
        if (c == '\\' || c == ':' || byte < 0x20) AppendMarkedByte(name, byte);
        else name += c;
    }
    return name;
}

std::string DosPath(const std::string& hostPath) {
    std::string path;
    size_t start = 0;
    for (;;) {
        size_t slash = hostPath.find('/', start);
        path += DosName(hostPath.substr(start, slash == std::string::npos ? slash : slash - start));
        if (slash == std::string::npos) break;
        path += '\\';
        start = slash + 1;
    }
    if (!path.empty() && path[0] == '\\') path.insert(0, "C:");
    return path;
}

std::string DosPathList(const std::string& hostList) {
    std::string list;
    size_t start = 0;
    for (;;) {
        size_t end = hostList.find(':', start);
        std::string entry = hostList.substr(start, end == std::string::npos ? end : end - start);
        list += entry.empty() ? std::string(".") : DosPath(entry);
        if (end == std::string::npos) break;
        list += ';';
        start = end + 1;
    }
    return list;
}

std::string ExecutablePath() {
    char resolved[PATH_MAX];
    if (!realpath("/proc/self/exe", resolved)) return std::string();
    return resolved;
}
