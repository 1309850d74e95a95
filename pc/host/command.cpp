// Host backend: the program `command`, the interpreter that stands in for
// DOS's own on the host. Only its entry may live here.
#include "interpreter.h"

int main(int argc, char** argv) { return RunInterpreter(argc, argv); }
