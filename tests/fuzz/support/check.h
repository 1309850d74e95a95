// Fuzz support: an invariant that fails stops the run with its message, so
// that libFuzzer keeps the input as a crash.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <string>

inline void Require(bool holds, const std::string& what) {
    if (holds) return;
    fprintf(stderr, "invariant failed: %s\n", what.c_str());
    abort();
}
