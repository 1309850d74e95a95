// Breaks that DOSBox cannot be sent as keys, raised by resident helpers at
// chosen calls: here a Ctrl-Break as setup's copy program is loaded.
#include <gtest/gtest.h>

#include <filesystem>

#include "cases/dosbox.h"
#include "cases/table.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// The break is noted even where the system's handler lets the copy run on:
// the run ends with 255, and the files to be moved stay where they were.
TEST(DosBoxBreak, ABreakAsSetupsCopyStartsEndsTheRunWithTheOriginalsKept) {
    ASSERT_TRUE(dosbox::Available());
    dosbox::Session session;
    const std::string& c = session.Drive();
    fs::copy(DOS_DIR "/dist", c, fs::copy_options::recursive);
    fs::create_directories(c + "/T");
    for (const auto& entry : fs::directory_iterator(DOS_DIR "/helpers"))
        fs::copy_file(entry.path(), c + "/T/" + entry.path().filename().string());
    support::WriteFile(c + "/IN.TXT", "\r\nWORDS\r\nm\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    session.Command("C:\\T\\BREAKEXE");
    session.Command("BIN\\SETUP <IN.TXT >OUT.TXT");
    session.RecordExitCode("RC.TXT");
    std::string log;
    ASSERT_TRUE(session.Run(60, log)) << log;
    EXPECT_EQ(support::ReadFile(c + "/RC.TXT"), "255\r\n");
    EXPECT_TRUE(cases::PresentBelow(c, "LIB\\MATH.LST"));
    EXPECT_TRUE(cases::PresentBelow(c, "LIB\\GRAPH.LST"));
}

}  // namespace
