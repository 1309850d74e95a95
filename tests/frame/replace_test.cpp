// The directory a replacement's new file is made in: beside the output,
// whatever way its name is written.
#include <gtest/gtest.h>

#include <string>

#include "frame/replace.h"

namespace {

TEST(ReplacementDirectory, IsTheOutputsOwn) {
    const struct {
        const char* name;
        const char* directory;
    } cases[] = {
        {"x.pas", "."},           {"D:x.pas", "D:."},         {"\\x.pas", "\\."},
        {"C:\\x.pas", "C:\\."},   {"a\\b\\x.pas", "a\\b"},    {"..\\x.pas", ".."},
        {"C:\\src\\x", "C:\\src"},
    };
    for (const auto& c : cases) {
        LineString directory;
        std::string name = c.name;
        DirectoryOf(Text(name.data(), static_cast<uint8_t>(name.size())), directory);
        EXPECT_EQ(std::string(directory.Chars(), directory.Length()), c.directory) << c.name;
    }
}

}  // namespace
