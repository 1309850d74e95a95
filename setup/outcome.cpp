// The failures that a run finishes in spite of, kept for its exit code.
#include "setup/outcome.h"

namespace {

bool Incomplete = false;

}  // namespace

void NoteIncomplete() { Incomplete = true; }

uint16_t FinalExitCode() { return Incomplete ? 4 : 0; }
