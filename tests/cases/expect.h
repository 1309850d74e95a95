// What both runners do in a case's working directory: the files put there
// before the run, and the checks of what the run left.
#pragma once

#include <string>

#include "cases/table.h"

namespace cases {

// The case's files, a name with backslashes in the directories it names.
void PlaceFiles(const Case& c, const std::string& directory);

// Files with their contents, paths present and absent, and the tools'
// programs (under their DOS names when `dosNames`).
void ExpectFilesLeft(const Case& c, const std::string& directory, bool dosNames);

}  // namespace cases
