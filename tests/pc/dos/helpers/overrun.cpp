// OVERRUN: damages the lowest word of its stack, as a run whose stack went
// too deep would, and then reaches a point where the stack is checked; the
// check ends it with a message and exit code 1. Exit code 0 if it did not.
#include <stdint.h>

#include "pc/stack.h"

extern "C" uint16_t StackBottom[];

int main() {
    StackBottom[0] = 0;
    stack::Check();
    return 0;
}
