// Host backend: the idle calls, traced, with the wait itself on the
// terminal: until a key comes or a short while has passed. Only the idle
// wait may live here.
#include "pc/idle.h"

#include <poll.h>

#include "terminal.h"
#include "trace.h"

namespace {

// Short enough that a key or a resized window is taken up at once to the
// eye.
constexpr int WaitMilliseconds = 20;

}  // namespace

void idle::GiveTimeAway() {
    Trace("int2f ax=1680");
    Trace("int28");
    pollfd terminal = {TerminalFd(), POLLIN, 0};
    poll(&terminal, terminal.fd >= 0 ? 1 : 0, WaitMilliseconds);
}
