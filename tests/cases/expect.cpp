// The files before a run and the checks of what it left. See expect.h.
#include "cases/expect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/run.h"

namespace cases {

namespace {

namespace fs = std::filesystem;

// Older than any run of the table: a file the run writes gets a newer time.
fs::file_time_type OldTime() { return fs::file_time_type::clock::now() - std::chrono::hours(24 * 400); }

}  // namespace

void PlaceFiles(const Case& c, const std::string& directory) {
    for (const auto& [name, content] : c.Files) {
        // A file that is there already in another case (the distribution's
        // own) is written over, as DOS would.
        std::string found = FoundBelow(directory, name);
        fs::path path = found.empty() ? directory + "/" + HostRelative(name) : found;
        fs::create_directories(path.parent_path());
        support::WriteFile(path, content);
    }
    for (const std::string& name : c.Unchanged) fs::last_write_time(directory + "/" + HostRelative(name), OldTime());
}

void ExpectFilesLeft(const Case& c, const std::string& directory, bool dosNames) {
    for (const auto& [name, content] : c.FilesAfter) {
        std::string found = FoundBelow(directory, name);
        EXPECT_EQ(found.empty() ? std::string("(no such file)") : support::ReadFile(found), content) << name;
    }
    const fs::file_time_type lately = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const std::string& name : c.Unchanged) {
        std::error_code error;
        EXPECT_LT(fs::last_write_time(directory + "/" + HostRelative(name), error), lately) << name << " was written";
    }
    for (const std::string& path : c.Present) EXPECT_TRUE(PresentBelow(directory, path)) << path;
    for (const std::string& path : c.Absent) EXPECT_FALSE(PresentBelow(directory, path)) << path;
    if (c.NoTemporary)
        for (const auto& entry : fs::recursive_directory_iterator(directory)) {
            std::string extension = entry.path().extension().string();
            EXPECT_FALSE(extension.size() == 4 && (extension == ".TMP" || extension == ".tmp")) << entry.path();
        }
    for (const auto& [where, tool] : c.Programs)
        EXPECT_TRUE(PresentBelow(directory, where + "\\" + (dosNames ? DosProgram(tool) : tool))) << where << " " << tool;
}

}  // namespace cases
