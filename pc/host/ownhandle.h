// Host backend: names under which a process reaches its own open files
// (/dev/stdout, /dev/fd/1, /proc/self/fd/1). Opening one again makes a new
// file description (at the start, without the shell's append), so an output
// named so is written through the handle it names. Only that recognition
// may live here.
#pragma once

#include <string>

// The descriptor the host path names when it is one of those names and the
// descriptor is open; else -1.
int OwnDescriptor(const std::string& hostPath);
