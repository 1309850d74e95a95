// What both runners do in a case's working directory: the files put there
// before the run, and the checks of what the run left.
#pragma once

#include <string>

#include "cases/table.h"

namespace cases {

// Writes the case's files below `directory`, each file's folders made as
// its DOS path names them, and gives the files that the run must not write
// an old time.
void PlaceFiles(const Case& c, const std::string& directory);

// Files with their contents, paths present and absent, the files the run
// must not have written (their old time kept), and the tools' programs
// (under their DOS names when `dosNames`).
void ExpectFilesLeft(const Case& c, const std::string& directory, bool dosNames);

}  // namespace cases
