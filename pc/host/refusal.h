// Host backend: refusing to run a tool whose start the host cannot give in
// DOS's form (arguments no command tail can carry, a date DOS cannot hold).
// Only that refusal may live here.
#pragma once

// Writes the program's name, ": " and the reason to standard error and ends
// the process with exit code 1, before the tool has touched the terminal.
[[noreturn]] void RefuseToStart(const char* reason);
