// Host backend: what the directory handles hold, for the file services, the
// replacement and the search. Only the held entry and the directory listings
// may be offered here.
#pragma once

#include <stdint.h>

#include <string>

// The descriptor to take `hostPath` relative to, and the name to take
// there: the held directory and the path's last component when the path
// lies directly in it, else AT_FDCWD and the path itself.
int HeldDirectoryOf(const std::string& hostPath, std::string& name);

// Opens `hostPath` for reading (`flags` beyond O_RDONLY), following only the
// user's and root's links; when it is the held entry, relative to its
// directory and only while it is still the file examined.
uint16_t OpenForReading(const std::string& hostPath, int flags, int& fd);

// The search's sorted listing of a directory handle is no longer of use.
void ForgetListing(int directoryFd);
