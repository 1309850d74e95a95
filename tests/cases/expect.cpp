// The files before a run and the checks of what it left. See expect.h.
#include "cases/expect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/run.h"

namespace cases {

void PlaceFiles(const Case& c, const std::string& directory) {
    for (const auto& [name, content] : c.Files) {
        std::string relative = name;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        std::filesystem::path path = std::filesystem::path(directory) / relative;
        std::filesystem::create_directories(path.parent_path());
        support::WriteFile(path.string(), content);
    }
}

void ExpectFilesLeft(const Case& c, const std::string& directory, bool dosNames) {
    for (const auto& [name, content] : c.FilesAfter) {
        std::string found = FoundBelow(directory, name);
        EXPECT_EQ(found.empty() ? std::string("(no such file)") : support::ReadFile(found), content) << name;
    }
    for (const std::string& path : c.Present) EXPECT_TRUE(PresentBelow(directory, path)) << path;
    for (const std::string& path : c.Absent) EXPECT_FALSE(PresentBelow(directory, path)) << path;
    for (const auto& [where, tool] : c.Programs)
        EXPECT_TRUE(PresentBelow(directory, where + "\\" + (dosNames ? DosProgram(tool) : tool))) << where << " " << tool;
}

}  // namespace cases
