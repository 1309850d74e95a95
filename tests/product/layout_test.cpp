// The build's bin/ directory as a user finds it: the tools, the host's
// command interpreter and their data files, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The suite's programs; a tool is built when its folder has a main program.
const char* const Tools[] = {"prettify", "setup", "keyspeed", "countdown"};

bool IsProductFile(const std::string& name) {
    if (name == "command") return true;
    // The message databases: tools.ini and one per three-digit country code.
    if (std::regex_match(name, std::regex("tools\\.(ini|[0-9]{3})"))) return true;
    for (const char* tool : Tools)
        if (name == tool || name == std::string(tool) + ".ini") return true;
    return false;
}

TEST(ProductLayout, BinHoldsExactlyTheProduct) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(TOOLS_BIN_DIR)) {
        std::string name = entry.path().filename().string();
        names.insert(name);
        EXPECT_TRUE(entry.is_regular_file() && IsProductFile(name)) << name << " is not part of the product";
    }
    std::set<std::string> needed = {"command", "tools.ini", "tools.049"};
    for (const char* tool : Tools)
        if (fs::exists(fs::path(SOURCE_DIR) / tool / "main.cpp")) needed.insert(tool);
    for (const auto& name : needed) EXPECT_TRUE(names.count(name)) << name << " is missing";
}

}  // namespace
