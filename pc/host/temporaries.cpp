// Host backend: the record of the program's temporary files. Only that
// record and its removal may live here.
#include "temporaries.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<std::string> Noted;

}  // namespace

void NoteTemporary(const std::string& hostPath) { Noted.push_back(hostPath); }

void ForgetTemporary(const std::string& hostPath) {
    Noted.erase(std::remove(Noted.begin(), Noted.end(), hostPath), Noted.end());
}

void RemoveTemporaries() {
    for (const std::string& path : Noted) unlink(path.c_str());
    Noted.clear();
}
