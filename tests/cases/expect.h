// The checks that both runners make of what a case's run left in its
// working directory.
#pragma once

#include <string>

#include "cases/table.h"

namespace cases {

// Files with their contents, paths present and absent, and the tools'
// programs (under their DOS names when `dosNames`).
void ExpectFilesLeft(const Case& c, const std::string& directory, bool dosNames);

}  // namespace cases
