// Host backend: opening a name to read what it stands for, following only
// the links that the user running the tool or root made. Only that rule may
// live here.
#pragma once

#include <stdint.h>

#include <string>

// Opens `path` (relative to the directory open as `directoryFd`, or
// AT_FDCWD) with `flags`. A link in its last component is followed, to the
// end of a chain of them, only while each belongs to the user or to root:
// another user's link is refused with dos::ErrorOthersLink, since that user
// could point it at anything the tool may read and have it published. Each
// link is read as the very link examined, so swapping it meanwhile gains
// nothing. Returns 0 with `fd`, or the DOS error.
uint16_t OpenTrustingOwnLinks(int directoryFd, std::string path, int flags, int& fd);
