// Byte-block helpers for the core, which has no C library to lean on.
#pragma once

#include <stddef.h>
#include <stdint.h>

void CopyBytes(void* to, const void* from, size_t count);  // overlapping blocks allowed
void FillBytes(void* to, uint8_t value, size_t count);
bool SameBytes(const void* a, const void* b, size_t count);
