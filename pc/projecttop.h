// Where a search upward for a project's own files ends besides the root: a
// directory at the top of a project's tree. The path is ASCIIZ in DOS form.
#pragma once

namespace dos {

// On the host a directory that holds .git (a repository's top, or a work
// tree's, where .git is a file). DOS has no such mark: a search goes on to
// the root of its drive.
bool ProjectTop(const char* directory);

}  // namespace dos
