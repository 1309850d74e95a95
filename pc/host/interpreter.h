// Host backend: the command interpreter that stands in for DOS's own. Only
// its entry may live here.
#pragma once

// Runs "[//option ...] /c COMMAND [>TARGET | >>TARGET]", the arguments joined
// with blanks; returns the exit status.
int RunInterpreter(int argc, char** argv);
