// Host backend: the stack check. Only that may live here. The host's stack
// is the system's, which stops a program that passes its end, so there is
// nothing to check.
#include "pc/stack.h"

void stack::Check() {}
