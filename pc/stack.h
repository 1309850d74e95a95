// The program's stack: whether it has stayed within its bounds, checked at
// the points where a run may safely end.
#pragma once

namespace stack {

// Returns when the stack has never passed its bottom; otherwise what lies
// below it may be damaged, so the run ends here with a message (and the
// Ctrl-Break vector back as the program found it), never going on.
void Check();

}  // namespace stack
