// Ends itself with Ctrl-C, as a program that the user breaks off: its exit
// code byte is 0, and only how it ended tells that it failed. A capture runs
// it in place of the command interpreter.
#include <signal.h>

int main() {
    signal(SIGINT, SIG_DFL);
    raise(SIGINT);
    return 0;
}
