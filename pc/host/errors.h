// Host backend: DOS error codes for the host's errno values. Only that
// mapping may live here.
#pragma once

#include <stdint.h>

#include <string>

// The DOS error for a failed call on a handle.
uint16_t DosError(int error);
// The DOS error for a failed call on a path: a missing name is "file not
// found" (2) when its directory exists, else "path not found" (3).
uint16_t DosPathError(int error, const std::string& hostPath);
