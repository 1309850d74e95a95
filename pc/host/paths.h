// Host backend: DOS paths and host paths, one into the other. Only the
// mapping of drive C: onto the host's root, of backslashes onto slashes and
// of code page 437 onto UTF-8 may live here.
#pragma once

#include <stdint.h>

#include <string>

// The host path a DOS path names. Drive C: is the host's root, so C:\home\x
// is /home/x; every backslash becomes a slash; a path without a drive, or C:
// without a backslash after it, stays relative to the current directory.
// The names go from code page 437 to UTF-8 (HostText, cp437.h): the codes
// 94h and E1h in a name are the host's ö and ß. Returns 0, or
// ErrorInvalidDrive for any drive letter other than C.
uint16_t HostPath(const char* dosPath, std::string& hostPath);

// The DOS form of one host file name: DosText (cp437.h), with a backslash, a
// colon or a control character in the name marked as well, since on DOS the
// first two would part it into directories or a drive, and no DOS name holds
// the others (a line end or an escape sequence from a name would act in the
// text that names it). Each host name has its own DOS form, and HostPath
// gives the name back from it.
std::string DosName(const std::string& hostName);
// The DOS form of a host path: an absolute path gains the drive C:, every
// slash becomes a backslash (/usr/bin is C:\usr\bin, src/a.pas is src\a.pas)
// and every name takes its DOS form.
std::string DosPath(const std::string& hostPath);

// A ':'-separated host search path as a ';'-separated DOS list, each entry in
// DOS form. An empty host entry means the current directory and becomes ".".
std::string DosPathList(const std::string& hostList);

// The real path of the running executable (/proc/self/exe), or empty.
std::string ExecutablePath();
