// The walk over the files one argument names, for a tool that works on many
// files in one run: a name or wildcard matched as the file list matches it
// (each path component by MatchWildcard, descending no further than the
// components say), or a directory whose whole tree is walked for the files
// that match a list of patterns. The command line's exclusion patterns and
// filters apply to every file. Files come one at a time, in name order within
// each directory, a directory's files before its subdirectories. A tree is
// only what lies below its directory: an entry that lies elsewhere by its
// canonical name (on the host a symbolic link) is passed over.
//
// The walk holds no list of the tree: its place is the current directory's
// path and the name it reached there, so its memory does not grow with the
// tree's breadth or depth. It takes a directory's files in batches of at most
// WalkBatchSize names, and finds each next subdirectory by searching the
// directory again for the first name after the one it left.
#pragma once

#include <stdint.h>

#include "capacity.h"
#include "cmdline/options.h"
#include "frame/strings.h"

const uint8_t WalkBatchSize = 32;

// Starts the walk of `argument` (a DOS path; doubled backslashes are
// collapsed). A directory, named as such (ending in '\' or ':', or . or ..)
// or found to be one, is walked whole for files matching one of
// `treePatterns`, or with none of them given, `defaultPatterns` (a list of
// patterns separated by blanks). Only files that the attribute mask's search
// finds are taken. One walk at a time.
void StartFileWalk(Text argument, const OptionValueNode* treePatterns, Text defaultPatterns, uint8_t attributeMask);

// The full name of the next file into `name`; false when the walk is done.
bool NextWalkFile(StringRef name);
