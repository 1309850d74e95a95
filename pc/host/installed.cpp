// Host backend: the installed layout. The paths from bin/ to the data and
// interpreter directories come from the build, which installs into them.
// Only that layout may live here.
#include "installed.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "paths.h"

namespace {

const char* const DataFromBin = INSTALLED_DATA_FROM_BIN;
const char* const InterpreterFromBin = INSTALLED_INTERPRETER_FROM_BIN;

std::string ExecutableDirectory() {
    std::string self = ExecutablePath();
    size_t slash = self.find_last_of('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash == 0 ? 1 : slash);
}

std::string Under(const std::string& directory, const std::string& name) {
    return directory.empty() || directory.back() == '/' ? directory + name : directory + "/" + name;
}

bool HoldsDatabase(const std::string& directory) {
    return access(Under(directory, "tools.ini").c_str(), F_OK) == 0;
}

}  // namespace

std::string DataDirectory() {
    std::string own = ExecutableDirectory();
    if (own.empty() || HoldsDatabase(own)) return own;
    char installed[PATH_MAX];
    if (!realpath(Under(own, DataFromBin).c_str(), installed) || !HoldsDatabase(installed)) return own;
    return installed;
}

std::string InstalledInterpreter() {
    std::string own = ExecutableDirectory();
    if (own.empty()) return std::string();
    for (const std::string& candidate : {Under(own, "command"), Under(Under(own, InterpreterFromBin), "command")})
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    return std::string();
}
