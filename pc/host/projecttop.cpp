// Host backend: the top of a project's tree. Only the test for .git may
// live here.
#include <sys/stat.h>

#include <string>

#include "paths.h"
#include "pc/projecttop.h"

bool dos::ProjectTop(const char* directory) {
    std::string host;
    if (HostPath(directory, host) != 0) return false;
    if (host.empty() || host.back() != '/') host += '/';
    struct stat info;
    return lstat((host + ".git").c_str(), &info) == 0;
}
