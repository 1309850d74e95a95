// Giving the processor away while a program waits for a key: the release
// call of a multitasker (INT 2Fh AX = 1680h, by which Windows, OS/2 and task
// switchers take the rest of the time slice) and DOS's idle interrupt
// (INT 28h, which resident programs use to work while DOS waits), instead
// of a loop that polls the keyboard at full speed.
#pragma once

namespace idle {

// Once for each look at the keyboard that found no key.
void GiveTimeAway();

}  // namespace idle
