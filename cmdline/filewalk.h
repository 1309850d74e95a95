// The walk over the files one argument names, for a tool that works on many
// files in one run: a name or wildcard matched as the file list matches it
// (each path component by MatchWildcard, descending no further than the
// components say), or a directory whose whole tree is walked for the files
// that match a list of patterns. The command line's exclusion patterns and
// filters apply to every file. Files come one at a time, in name order within
// each directory, a directory's files before its subdirectories. A tree is
// only what lies below its directory: a symbolic link in it (on the host) is
// passed over. Outside a tree, a link of the user's or root's is followed,
// and another user's refused.
//
// The walk holds no list of the tree: its place is the current directory's
// path, a handle of each directory it is in and the name it reached there,
// so its memory does not grow with the tree's depth. It takes a directory's
// files in sorted batches, as many names as the heap holds with room to
// spare for the work on each file, and finds each next subdirectory by searching the directory again
// for the first name after the one it left; where the search hands out the
// names in order (the host) a batch costs only the names it takes, so a
// directory of any size is walked in time that grows with its entries.
//
// Each directory is held open from the moment it is entered, never through
// a link in a tree, and every step in it (search, open, the replacement's
// new file and rename) goes through that handle, so swapping a name for a
// link meanwhile can make a file be passed over or refused, never be read
// or written elsewhere. An entry the walk cannot reach or search, or whose
// path is too long to hold, is named, and WalkFailed tells so; what it
// leaves out by design (links in a tree, names beginning with a dot, :X
// matches) is passed over in silence.
#pragma once

#include <stdint.h>

#include "capacity.h"
#include "cmdline/options.h"
#include "frame/strings.h"

// Starts the walk of `argument` (a DOS path; doubled backslashes are
// collapsed). A directory, named as such (ending in '\' or ':', or . or ..)
// or found to be one, is walked whole for files matching one of
// `treePatterns`, or with none of them given, `defaultPatterns` (a list of
// patterns separated by blanks). Only files that the attribute mask's search
// finds are taken; the :X patterns apply to directories as to files. One
// walk at a time.
void StartFileWalk(Text argument, const OptionValueNode* treePatterns, Text defaultPatterns, uint8_t attributeMask);

// The full name of the next file into `name`; false when the walk is done.
bool NextWalkFile(StringRef name);

// Whether an entry was named as one the walk could not reach, since the
// program started.
bool WalkFailed();
