// Fuzz support: the runtime's heap itself, compiled here once more so that
// the harness can empty it when an input has ended the program with blocks
// still taken (a program's end gives all its memory back at once). Linked
// before the backend's library, it takes the place of the heap there.
#include "pc/heap.cpp"

namespace heap {

void ForgetEveryBlock() {
    started = false;
    Start();
}

}  // namespace heap
