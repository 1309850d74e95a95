// The rewriting pass: prettify copies a Pascal source character by character
// and writes every word its word lists know in the listed spelling, in code
// and, unless they are kept as they stand, in comments. String literals (a
// comment opens none, and each ends at its closing quote or at the line end)
// and the rest of a line after an exclamation mark outside them pass
// unchanged. The output has the input's length: a known word is replaced by a
// spelling of its own length, and everything else is copied.
#pragma once

#include "cmdline/options.h"
#include "frame/strings.h"
#include "frame/textfile.h"

// Rewrites the input the argument names (empty: standard input) to standard
// output or, when a second argument follows, to a temporary file that then
// replaces the file that argument names. Failures end the program.
void RewriteFile(const ArgumentNode* argument);

// Comments ({ }, (* *) and // to the line end), compiler directives among
// them, are left exactly as they stand; else their words are re-cased as
// all others.
extern bool KeepComments;

// How one source of a run over many files came out.
enum : uint8_t { SourceAsListed, SourceDiffers, SourceFailed };

// One source of a run over many files: the file of that name (empty:
// standard input, then read whole) is passed through and compared with its
// result. With `replace` a file that differs takes its result, as safely as
// an output file does; a file that does not is left untouched. A failure is
// reported naming the file and gives SourceFailed, with its exit code in
// `failureCode`; the run goes on.
uint8_t PassSource(Text name, bool replace, uint8_t& failureCode);

// The result of one source of a run over many files, written to `stream`,
// which is bound for writing and is flushed, not closed. False after a read
// or write error; the caller reports it.
bool PassSourceInto(Text name, TextFile& stream);
