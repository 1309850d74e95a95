// The exclusion patterns as the walk and a list of names apply them: a
// pattern without a separator matches an entry's own name, one with a
// separator (a backslash or a slash) the whole path, and a path given whole
// is excluded by any of its directories.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdline/filters.h"
#include "cmdline/options.h"
#include "frame/text.h"

namespace {

struct Exclusions {
    explicit Exclusions(const std::vector<std::string>& patterns) : nodes(patterns.size()) {
        for (size_t i = 0; i < patterns.size(); ++i) {
            CopyString(nodes[i].Text, Text(patterns[i].data(), static_cast<uint8_t>(patterns[i].size())));
            nodes[i].Next = i + 1 < patterns.size() ? &nodes[i + 1] : nullptr;
        }
        ExclusionList = nodes.empty() ? nullptr : &nodes[0];
    }
    ~Exclusions() { ExclusionList = nullptr; }
    std::vector<ArgumentNode> nodes;
};

Text T(const std::string& s) { return Text(s.data(), static_cast<uint8_t>(s.size())); }

TEST(ExclusionTest, EntriesByNameOrByPath) {
    struct Row {
        std::string Pattern, Directory, Name;
        bool Excluded;
    };
    const std::vector<Row> rows = {
        {"vendor", "src\\", "VENDOR", true},          // by name, whatever the case
        {"vendor", "src\\lib\\", "vendor", true},     // wherever it lies
        {"vendor", "src\\", "vendors", false},
        {"*vendor*", "", "myvendor2", true},
        {"src\\vendor", "src\\", "vendor", true},     // by the path as printed
        {"src\\vendor", "src\\lib\\", "vendor", false},
        {"src\\vendor", "", "vendor", false},
        {"src\\vendor\\*", "src\\vendor\\", "v.pas", true},
        {"src\\vendor\\*", "src\\vendor\\", "sub", true},
        {"src\\vendor\\*", "src\\", "vendor", false},  // the directory itself is entered
        {"src/vendor", "src\\", "vendor", true},       // a slash parts directories too
        {"C:\\src\\*.pas", "C:\\src\\", "a.pas", true},
    };
    for (const Row& row : rows) {
        Exclusions exclusions({row.Pattern});
        EXPECT_EQ(ExcludedEntry(T(row.Directory), T(row.Name)), row.Excluded)
            << row.Pattern << " on " << row.Directory << row.Name;
    }
    Exclusions none({});
    EXPECT_FALSE(ExcludedEntry(T("src\\"), T("vendor")));
}

TEST(ExclusionTest, PathsByAnyOfTheirDirectories) {
    Exclusions exclusions({"vendor", "lib\\gen"});
    EXPECT_TRUE(ExcludedPath(T("src\\vendor\\x\\a.pas")));
    EXPECT_TRUE(ExcludedPath(T("src/vendor/a.pas")));
    EXPECT_TRUE(ExcludedPath(T("C:vendor\\a.pas")));
    EXPECT_TRUE(ExcludedPath(T("lib\\gen\\b.pas")));
    EXPECT_FALSE(ExcludedPath(T("src\\lib\\gen\\b.pas")));
    EXPECT_FALSE(ExcludedPath(T("src\\vendors\\a.pas")));
    EXPECT_FALSE(ExcludedPath(T("\\src\\a.pas")));
    EXPECT_TRUE(ExcludedPath(T("vendor")));
}

}  // namespace
