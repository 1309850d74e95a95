// Host backend: the identity of a file being replaced, noted when it is
// read and compared just before the rename. Only that note may live here.
#include "identity.h"

#include <sys/stat.h>

namespace {

struct Note {
    std::string Path;
    bool Present = false;
    struct stat Info = {};
};

Note Noted;
bool Taken;

}  // namespace

void NoteAsRead(const std::string& hostPath) {
    Noted.Path = hostPath;
    Noted.Present = lstat(hostPath.c_str(), &Noted.Info) == 0;
    Taken = true;
}

bool StillAsRead(const std::string& hostPath) {
    if (!Taken || hostPath != Noted.Path) return true;
    Taken = false;
    struct stat now;
    bool present = lstat(hostPath.c_str(), &now) == 0;
    if (present != Noted.Present) return false;
    if (!present) return true;
    const struct stat& then = Noted.Info;
    return now.st_dev == then.st_dev && now.st_ino == then.st_ino && now.st_size == then.st_size &&
           now.st_mtim.tv_sec == then.st_mtim.tv_sec && now.st_mtim.tv_nsec == then.st_mtim.tv_nsec;
}
