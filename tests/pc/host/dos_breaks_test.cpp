// The DOS backend's interrupt vectors and Ctrl-C: the vector table, the far
// addresses of the program's routines, and SIGINT, which calls the routine
// installed on INT 1Bh, is ignored otherwise, and ends buffered input.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "breaks.h"
#include "dos_child.h"
#include "pc/dos.h"

namespace {

volatile int BreaksSeen = 0;
void RecordBreak() { BreaksSeen = BreaksSeen + 1; }
void OtherRoutine() {}

bool SigintHandled() {
    struct sigaction current;
    sigaction(SIGINT, nullptr, &current);
    return current.sa_handler != SIG_IGN && current.sa_handler != SIG_DFL;
}

bool Same(dos::FarPointer a, dos::FarPointer b) { return a.Segment == b.Segment && a.Offset == b.Offset; }

TEST(Vectors, TableKeepsWhatIsStored) {
    dos::FarPointer original = dos::GetInterruptVector(0x24);
    dos::SetInterruptVector(0x24, dos::FarPointer{0x1234, 0x5678});
    EXPECT_TRUE(Same(dos::GetInterruptVector(0x24), dos::FarPointer{0x1234, 0x5678}));
    dos::SetInterruptVector(0x24, original);
    EXPECT_TRUE(Same(dos::GetInterruptVector(0x24), original));
}

TEST(Vectors, EachRoutineHasItsOwnAddress) {
    dos::FarPointer record = dos::RoutineAddress(RecordBreak);
    dos::FarPointer other = dos::RoutineAddress(OtherRoutine);
    EXPECT_FALSE(Same(record, other));
    EXPECT_TRUE(Same(dos::RoutineAddress(RecordBreak), record));
    EXPECT_FALSE(Same(record, dos::GetInterruptVector(0x1B)));
}

TEST(Breaks, SigintCallsTheRoutineOnInt1B) {
    ASSERT_TRUE(SigintHandled());
    dos::FarPointer original = dos::GetInterruptVector(0x1B);
    dos::SetInterruptVector(0x1B, dos::RoutineAddress(RecordBreak));
    int before = BreaksSeen;
    unsigned routed = BreaksRouted();
    raise(SIGINT);
    EXPECT_EQ(BreaksSeen, before + 1);
    EXPECT_EQ(BreaksRouted(), routed + 1);

    // Back to the BIOS's vector: the signal does nothing, and the process lives on.
    dos::SetInterruptVector(0x1B, original);
    raise(SIGINT);
    EXPECT_EQ(BreaksSeen, before + 1);
}

TEST(Breaks, SigintIsNotedForBufferedInputWhateverInt1BHolds) {
    ASSERT_TRUE(SigintHandled());
    BeginInputWait();
    EXPECT_FALSE(BreakArrivedDuringInput());
    raise(SIGINT);
    EXPECT_TRUE(BreakArrivedDuringInput());
    BeginInputWait();
    EXPECT_FALSE(BreakArrivedDuringInput());
}

TEST(Breaks, BlockingCallsAreNotRestarted) {
    struct sigaction current;
    sigaction(SIGINT, nullptr, &current);
    EXPECT_EQ(current.sa_flags & SA_RESTART, 0);
}

// A child blocks in a read that only SIGINT can end; the parent signals it
// until it has ended.
int SignalUntilEnded(pid_t child, int feed = -1) {
    int status = 0;
    for (int round = 0; round < 500; ++round) {
        kill(child, SIGINT);
        usleep(10000);
        if (round == 20 && feed >= 0) {
            // The signals so far did not end the read: now give it data.
            if (write(feed, "xyz", 3) != 3) return -1;
            close(feed);
        }
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}

TEST(Breaks, ReadReturnsToTheProgramAfterABreak) {
    ASSERT_TRUE(SigintHandled());
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        dos::SetInterruptVector(0x1B, dos::RoutineAddress(RecordBreak));
        char buffer[8];
        uint16_t done = 99;
        uint16_t error = dos::ReadFile(pipeFds[0], buffer, sizeof buffer, done);
        _exit(error == 0 && done == 0 && BreaksSeen > 0 ? 0 : 1);
    }
    EXPECT_EQ(SignalUntilEnded(child), 0);
    close(pipeFds[0]);
    close(pipeFds[1]);
}

TEST(Breaks, ReadWaitsOnWhileInt1BHoldsTheBiosVector) {
    ASSERT_TRUE(SigintHandled());
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(pipeFds[1]);
        char buffer[8];
        uint16_t done = 0;
        uint16_t error = dos::ReadFile(pipeFds[0], buffer, sizeof buffer, done);
        _exit(error == 0 && done == 3 ? 0 : 1);
    }
    close(pipeFds[0]);
    EXPECT_EQ(SignalUntilEnded(child, pipeFds[1]), 0);
}

}  // namespace
