// setup's dialogue: one question with its default, the tests of target
// directories (with the offer to create a missing one), and the fixed
// sequence of questions that fills the settings.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

// The question kinds, named after the message that is their prompt.
enum : uint16_t { YesNoQuestion = 39, ChoiceQuestion = 40, TextQuestion = 41 };

// Shows `count` question lines from message `first`, the default and the
// prompt, and reads answers until one is acceptable: "1"/"0" for yes/no,
// "2"/"1"/"0" for move/copy/nothing, the trimmed text for a text question.
void AskQuestion(uint16_t kind, uint16_t first, uint16_t count, Text defaultText, StringRef answer);

// A name that an interpreter would read as more than a plain path: wildcards,
// redirection and pipe signs, separators, blanks or control characters.
bool HasInterpreterCharacters(Text path);
// The path names an existing directory (a drive root has no entry of its own).
bool IsDirectory(Text path);
// The path names something setup will not write its batch files in, as
// opposed to a directory that is merely missing: a name the interpreter would
// read as more, a root or a name ending in a backslash (which the batch
// files' names would not extend), or an entry that is no directory.
bool IsRefusedDirectory(Text path);
// Whether setup refuses the directory (as IsRefusedDirectory), having said
// why: the name, the root or ending, or the entry that is no directory.
bool ExplainRefusedDirectory(Text path);
// True when the directory cannot be used: it is missing and was not created,
// or it is no directory (or a name no interpreter would take as one). A
// missing directory is created with every missing directory above it, each
// named as it is made.
bool CheckTargetDirectory(Text path);

// Asks the questions. A directory answer that setup refuses is explained and
// asked again, with the earlier value as the default; a separator that ends
// one ('\\' or, on the host, '/', as shell completion writes it) is dropped.
// The end of input typed at the console ends the run with nothing saved.
void AskSettings();
// Explains each target directory the settings hold that setup refuses (a
// quiet run's, or an earlier one kept), and notes the run as incomplete.
void NoteRefusedDirectories();
