// The distribution tree the build makes in build/dist, as a user unpacks it:
// the templates, the programs with their data, the manual in the layout the
// manual command cuts, word lists prettify can read, include files, units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// Checks the built distribution tree by reading it from disk, taking it to be the dist directory
// beside the one that holds the tools. The tests change nothing and share only this path, so they
// can run in any order once the build has made the tree. Text files checked line by line go
// through Lines, which also tests their line ends, and FilesIn supplies the directories whose file
// names are not fixed here.
const fs::path Dist = fs::path(TOOLS_BIN_DIR).parent_path() / "dist";

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream text(support::ReadFile(file.string()));
    for (std::string line; std::getline(text, line);) {
        // getline has already removed the LF, so a blank DOS line arrives as a lone CR and an
        // empty string means a bare LF. The check does not stop the test, and the line is still
        // returned.
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << file << ": a DOS text line ends in CR LF";
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Does not descend into subdirectories. A missing directory throws instead of giving an empty
// list.
std::vector<fs::path> FilesIn(const std::string& directory) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(Dist / directory))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

TEST(Distribution, HoldsTheTreeSetupInstalls) {
    for (const char* directory : {"install", "bin", "lib", "include", "units"})
        EXPECT_TRUE(fs::is_directory(Dist / directory)) << directory;
    for (const char* name : {"install/config.in", "install/locate.in", "install/man.in", "bin/man.ini",
                             "bin/tools.ini", "bin/tools.049", "bin/command"})
        EXPECT_TRUE(fs::is_regular_file(Dist / name)) << name;
    // Every tool the build makes, with the data file that bears its name.
    for (const char* tool : {"prettify", "setup", "keyspeed", "countdown"}) {
        // A tool that was not built is skipped, so a partial build can still pass.
        if (!fs::exists(fs::path(TOOLS_BIN_DIR) / tool)) continue;
        EXPECT_TRUE(fs::is_regular_file(Dist / "bin" / tool)) << tool;
        fs::path data = fs::path(TOOLS_BIN_DIR) / (std::string(tool) + ".ini");
        if (fs::exists(data)) EXPECT_TRUE(fs::is_regular_file(Dist / "bin" / data.filename())) << data;
    }
    EXPECT_FALSE(FilesIn("lib").empty());
    EXPECT_FALSE(FilesIn("include").empty());
}

TEST(Distribution, TemplatesUseTheSettingEscapes) {
    for (const char* name : {"config.in", "locate.in", "man.in"}) {
        std::string text = support::ReadFile((Dist / "install" / name).string());
        EXPECT_NE(text.find('\xF5'), std::string::npos) << name;
        for (size_t at = text.find('\xF5'); at != std::string::npos; at = text.find('\xF5', at + 1)) {
            // An escape as the last character reads the string's terminating null here, which the
            // range check refuses.
            char selector = text[at + 1];
            EXPECT_TRUE((selector >= '1' && selector <= '9') || (selector >= 'a' && selector <= 'e'))
                << name << ": an escape that names no setting";
        }
    }
    // The manual batch file runs the manual command.
    EXPECT_NE(support::ReadFile((Dist / "install/man.in").string()).find("\xF5" "b\r\n"), std::string::npos);
}

TEST(Distribution, ManualLinesHaveTheLayoutTheManualCommandCuts) {
    std::vector<std::string> topics;
    for (const std::string& line : Lines(Dist / "bin/man.ini")) {
        if (line.empty() || line[0] == ';') continue;
        // Fatal, because the next check indexes column 8.
        ASSERT_GE(line.size(), 9u) << line;
        EXPECT_EQ(line[8], ':') << line;
        EXPECT_LE(line.size(), 79u) << line;
        // The topic is padded with blanks to eight columns: "setup   :" has its last non-blank at
        // 4, giving "setup". Only changes of topic are recorded below.
        std::string topic = line.substr(0, line.find_last_not_of(' ', 7) + 1);
        EXPECT_EQ(topic.find(' '), std::string::npos) << line;
        if (topics.empty() || topics.back() != topic) topics.push_back(topic);
    }
    // Each topic's lines stand together, and every tool has one.
    std::vector<std::string> sorted = topics;
    // A topic split into two blocks was recorded twice: A, B, A sorts to A, A, B, and the equal
    // neighbours show it.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // The last name is cut to the eight columns a topic can fill.
    for (const char* tool : {"prettify", "setup", "keyspeed", "countdow"})
        EXPECT_NE(std::find(topics.begin(), topics.end(), tool), topics.end()) << tool;
}

TEST(Distribution, WordListsHoldOneWordALine) {
    for (const fs::path& list : FilesIn("lib")) {
        std::vector<std::string> lines = Lines(list);
        EXPECT_GT(lines.size(), 5u) << list;
        for (const std::string& word : lines) {
            // The character loop below would accept an empty word.
            EXPECT_FALSE(word.empty()) << list;
            EXPECT_LE(word.size(), 31u) << list << ": " << word;
            for (char c : word)
                EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_') << list << ": " << word;
        }
    }
}

}  // namespace
