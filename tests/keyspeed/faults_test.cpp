// keyspeed when memory runs short: at every heap size it sets the keyboard
// or ends with the out-of-memory message and code 1, and on a terminal that
// end leaves the terminal's modes as they were.
#include <gtest/gtest.h>

#include "support/faults.h"
#include "support/run.h"

namespace {

TEST(KeyspeedFaults, EveryHeapSizeEndsSoundly) {
    support::RunOptions options;
    options.Unset = {"COUNTRY", "PC_TRACE"};
    int outOfMemory = support::SweepHeapSizes(support::ToolPath("keyspeed"), {"-d", "1", "-r", "5"}, options,
                                              "keyspeed: Not enough memory.");
    EXPECT_GT(outOfMemory, 0) << "the smallest heaps must run out";
}

TEST(KeyspeedFaults, OutOfMemoryOnATerminalRestoresIt) {
    support::Terminal terminal("before=$(stty -g); PC_HEAP=0 " + support::ToolPath("keyspeed") +
                               " -d 1; code=$?; [ \"$(stty -g)\" = \"$before\" ] && echo modes-kept; (exit $code)");
    EXPECT_EQ(terminal.WaitExit(10000), 1);
    EXPECT_TRUE(terminal.WaitFor("keyspeed: Not enough memory.", 1000));
    EXPECT_TRUE(terminal.WaitFor("modes-kept", 1000));
}

}  // namespace
