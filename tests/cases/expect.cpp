// The checks of what a run left. See expect.h.
#include "cases/expect.h"

#include <gtest/gtest.h>

#include "support/run.h"

namespace cases {

void ExpectFilesLeft(const Case& c, const std::string& directory, bool dosNames) {
    for (const auto& [name, content] : c.FilesAfter)
        EXPECT_EQ(support::ReadFile(directory + "/" + name), content) << name;
    for (const std::string& path : c.Present) EXPECT_TRUE(PresentBelow(directory, path)) << path;
    for (const std::string& path : c.Absent) EXPECT_FALSE(PresentBelow(directory, path)) << path;
    for (const auto& [where, tool] : c.Programs)
        EXPECT_TRUE(PresentBelow(directory, where + "\\" + (dosNames ? DosProgram(tool) : tool))) << where << " " << tool;
}

}  // namespace cases
