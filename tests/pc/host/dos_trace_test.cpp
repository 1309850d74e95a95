// The DOS backend's trace: one line per service, with its registers in
// lower-case hex, appended to the file PC_TRACE names.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "dos_child.h"
#include "paths.h"
#include "pc/dos.h"
#include "pc/multiplex.h"
#include "support/run.h"
#include "trace.h"

namespace {

// Makes DOS, multiplex and trace calls in a child process with PC_TRACE set or unset, then has the
// parent judge what the child left on disk. The first test reads the log back, splits it into
// lines and compares the whole sequence, so a missing, extra or reordered line fails. The child
// ends through dos::Terminate, and its exit status comes back from InChild.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) lines.push_back(line);
    return lines;
}

TEST(Trace, EachServiceAppendsOneLine) {
    support::ScratchDir scratch;
    std::string trace = scratch / "trace.log";
    // This line has to survive as the first one expected, which shows that the trace appends
    // instead of truncating.
    support::WriteFile(trace, "earlier line\n");
    std::string file = DosPath(scratch / "x.txt");
    int status = InChild([&]() -> int {
        setenv("PC_TRACE", trace.c_str(), 1);
        uint16_t handle, done;
        dos::CreateFile(file.c_str(), 0, handle);
        // OpenFile below overwrites handle, so the created one is kept for the exit status.
        uint16_t created = handle;
        dos::WriteFile(handle, "abc", 3, done);
        uint32_t position;
        dos::SeekFile(handle, dos::SeekFromStart, 0x12345, position);
        dos::CloseFile(handle);
        dos::OpenFile(file.c_str(), dos::AccessRead, handle);
        multiplex::Call(0xD44D, 0);
        // The count 8 covers "/cdir >x" and leaves out the closing carriage return.
        const uint8_t tail[] = {8, '/', 'c', 'd', 'i', 'r', ' ', '>', 'x', '\r'};
        dos::Execute("C:\\no\\such\\program", tail);
        // The offset comes first in FarPointer, so this is traced as abcd:0010.
        dos::SetInterruptVector(0x1B, dos::FarPointer{0x0010, 0xABCD});
        Trace("out %02x %02x", 0x43, 0xb6);
        dos::Terminate(static_cast<uint8_t>(created));  // tells the parent the handle
    });
    char handle[8];
    // Four digits serve the bx fields; handle + 2 skips the first two for al, so status 5 gives
    // "0005" and "05".
    snprintf(handle, sizeof handle, "%04x", status);
    std::vector<std::string> expected = {
        "earlier line",
        "int21 ah=3c cx=0000 name=\"" + file + "\"",
        std::string("int21 ah=40 bx=") + handle + " cx=0003",
        std::string("int21 ah=42 al=00 bx=") + handle + " cx:dx=00012345",
        std::string("int21 ah=3e bx=") + handle,
        "int21 ah=3d al=00 name=\"" + file + "\"",
        "int2f ax=d44d bx=0000",
        "int21 ah=4b al=00 name=\"C:\\no\\such\\program\" tail=\"/cdir >x\"",
        "int21 ah=25 al=1b ds:dx=abcd:0010",
        "out 43 b6",
        "int21 ah=4c al=" + std::string(handle + 2),
    };
    EXPECT_EQ(Lines(support::ReadFile(trace)), expected);
}

TEST(Trace, NothingIsWrittenWithoutPcTrace) {
    support::ScratchDir scratch;
    int status = InChild([&]() -> int {
        unsetenv("PC_TRACE");
        // A trace file opened under a relative name would land in the scratch directory, where the
        // search below finds it.
        if (chdir(scratch.Path().c_str()) != 0) return 1;
        multiplex::Call(0xD44D, 0);
        dos::Terminate(0);
    });
    EXPECT_EQ(status, 0);
    dos::SearchRecord record;
    EXPECT_EQ(dos::FindFirst(DosPath(scratch / "*.*").c_str(), dos::AttrHidden | dos::AttrSystem, record),
              dos::ErrorNoMoreFiles);
}

}  // namespace
