// The DOS backend's directory search: find first and find next over a host
// directory, with DOS attributes, packed dates, attribute masks and
// wildcards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <utime.h>

#include <map>
#include <set>
#include <string>

#include "paths.h"
#include "pc/dos.h"
#include "support/run.h"

namespace {

// Runs directory searches over a small scratch directory that is built anew for each test.
// FindFirst takes a pattern and an attribute mask and fills a record; FindNext continues from that
// same record until it returns ErrorNoMoreFiles. Found drives this loop and gathers names with
// attributes, and Listed reduces the result to names. Tests that look at record fields, error
// codes or several searches at once call the backend directly.
class Search : public ::testing::Test {
protected:
    void SetUp() override {
        // The length of 123 is what the size test expects later. The mixed case of a.pas and B.PAS
        // lets the wildcard tests show that case is ignored.
        support::WriteFile(scratch_ / "a.pas", std::string(123, 'a'));
        support::WriteFile(scratch_ / "B.PAS", "b");
        support::WriteFile(scratch_ / "readme", "r");
        support::WriteFile(scratch_ / "ro.txt", "r");
        chmod((scratch_ / "ro.txt").c_str(), 0444);
        support::WriteFile(scratch_ / ".hidden", "h");
        mkdir((scratch_ / "sub").c_str(), 0777);
    }
    // Makes an absolute DOS path, so a search does not depend on the current directory. Wildcards
    // pass through DosPath like other characters.
    std::string Pattern(const std::string& name) const { return DosPath(scratch_ / name); }

    // Every entry the search finds, by name, with its attribute byte.
    std::map<std::string, uint8_t> Found(const std::string& name, uint8_t mask) const {
        std::map<std::string, uint8_t> found;
        dos::SearchRecord record;
        uint16_t error = dos::FindFirst(Pattern(name).c_str(), mask, record);
        while (error == 0) {
            // Checked before storing, since the map would silently merge an entry that was
            // reported twice.
            EXPECT_EQ(found.count(record.Name), 0u) << record.Name;
            found[record.Name] = record.Attribute;
            error = dos::FindNext(record);
        }
        // The loop stops at any error, but only this one is a normal end. A pattern without
        // matches thus gives an empty map, while a missing directory fails here.
        EXPECT_EQ(error, dos::ErrorNoMoreFiles);
        return found;
    }
    // The sorted set makes comparisons independent of the order in which the host lists its
    // directory.
    std::set<std::string> Listed(const std::string& name, uint8_t mask) const {
        std::set<std::string> names;
        for (const auto& [entry, attributes] : Found(name, mask)) names.insert(entry);
        return names;
    }

    support::ScratchDir scratch_;
};

using Names = std::set<std::string>;

// A name that begins with a dot is an ordinary file: the file list's walk,
// not the search, keeps it from wildcards.
TEST_F(Search, OrdinaryFilesAlwaysMatch) {
    // Mask 0 already returns the read-only ro.txt, so the read-only and archive bits in the next
    // search add nothing.
    EXPECT_EQ(Listed("*.*", 0), (Names{".hidden", "a.pas", "B.PAS", "readme", "ro.txt"}));
    EXPECT_EQ(Listed("*.*", dos::AttrReadOnly | dos::AttrArchive),
              (Names{".hidden", "a.pas", "B.PAS", "readme", "ro.txt"}));
    dos::SearchRecord record;
    ASSERT_EQ(dos::FindFirst(Pattern(".hidden").c_str(), 0, record), 0);
    EXPECT_EQ(record.Attribute, dos::AttrArchive);
}

TEST_F(Search, MaskAddsDirectoryEntries) {
    EXPECT_EQ(Listed("*.*", dos::AttrDirectory),
              (Names{".", "..", ".hidden", "a.pas", "B.PAS", "readme", "ro.txt", "sub"}));
    // The volume bit neither adds an entry nor restricts the search to labels: the ordinary files
    // are still listed.
    EXPECT_EQ(Listed("*.*", dos::AttrVolume), (Names{".hidden", "a.pas", "B.PAS", "readme", "ro.txt"}));
}

TEST_F(Search, EntriesCarryDosAttributes) {
    auto found = Found("*", dos::AttrHidden | dos::AttrSystem | dos::AttrDirectory);
    // Indexing the map with a name that was not found yields 0, so a missing entry fails these
    // comparisons too.
    EXPECT_EQ(found["a.pas"], dos::AttrArchive);
    EXPECT_EQ(found["ro.txt"], dos::AttrArchive | dos::AttrReadOnly);
    EXPECT_EQ(found[".hidden"], dos::AttrArchive);
    EXPECT_EQ(found["sub"], dos::AttrDirectory);
    EXPECT_EQ(found["."], dos::AttrDirectory);
    EXPECT_EQ(found[".."], dos::AttrDirectory);
}

TEST_F(Search, RecordHoldsSizeAndPackedModificationTime) {
    struct tm local = {};
    local.tm_year = 2021 - 1900;
    local.tm_mon = 3 - 1;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 9;
    // Lets mktime work out whether daylight saving applies, so the file's local hour is still 5
    // when it is read back.
    local.tm_isdst = -1;
    struct utimbuf times;
    times.actime = times.modtime = mktime(&local);
    ASSERT_EQ(utime((scratch_ / "a.pas").c_str(), &times), 0);

    dos::SearchRecord record;
    ASSERT_EQ(dos::FindFirst(Pattern("a.pas").c_str(), 0, record), 0);
    EXPECT_STREQ(record.Name, "a.pas");
    EXPECT_EQ(uint32_t{record.Size}, 123u);  // a copy: the field is packed as DOS has it
    // The year is stored as an offset from 1980, so 2021 gives 41. Shifted together with month 3
    // and day 4 this makes 20992 + 96 + 4 = 21092.
    EXPECT_EQ(record.Date, (41 << 9) | (3 << 5) | 4);
    // Seconds are stored in steps of two, so 9 becomes 4 and the odd second is lost.
    EXPECT_EQ(record.Time, (5 << 11) | (6 << 5) | 4);

    ASSERT_EQ(dos::FindFirst(Pattern("sub").c_str(), dos::AttrDirectory, record), 0);
    EXPECT_EQ(uint32_t{record.Size}, 0u);
}

TEST_F(Search, DatesBeforeDosBeginAt1980) {
    struct utimbuf times;
    times.actime = times.modtime = 86400 * 365;  // 1971
    ASSERT_EQ(utime((scratch_ / "readme").c_str(), &times), 0);
    dos::SearchRecord record;
    ASSERT_EQ(dos::FindFirst(Pattern("readme").c_str(), 0, record), 0);
    // The year field cannot go below 1980, so an earlier date becomes 1 January 1980 instead of
    // wrapping round.
    EXPECT_EQ(record.Date, (0 << 9) | (1 << 5) | 1);
}

TEST_F(Search, WildcardsInTheLastComponent) {
    EXPECT_EQ(Listed("*.pas", 0), (Names{"a.pas", "B.PAS"}));
    EXPECT_EQ(Listed("?.PaS", 0), (Names{"a.pas", "B.PAS"}));
    EXPECT_EQ(Listed("read*", 0), (Names{"readme"}));
    EXPECT_EQ(Listed("*", 0), (Names{".hidden", "a.pas", "B.PAS", "readme", "ro.txt"}));
    // A trailing ".*" also matches a name without any dot.
    EXPECT_EQ(Listed("readme.*", 0), (Names{"readme"}));
    EXPECT_EQ(Listed("r*.t?t", 0), (Names{"ro.txt"}));
    EXPECT_EQ(Listed("*.xyz", 0), Names{});
    EXPECT_EQ(Listed("??.pas", 0), Names{});
}

TEST_F(Search, NameWithoutWildcardsFindsExactlyThatEntry) {
    dos::SearchRecord record;
    ASSERT_EQ(dos::FindFirst(Pattern("readme").c_str(), 0, record), 0);
    EXPECT_STREQ(record.Name, "readme");
    EXPECT_EQ(dos::FindNext(record), dos::ErrorNoMoreFiles);
    // Without wildcards the name must match in case as well, unlike the patterns above. The
    // directory still exists, so the error is that of a search without matches, not of a missing
    // path.
    EXPECT_EQ(dos::FindFirst(Pattern("README").c_str(), 0, record), dos::ErrorNoMoreFiles);
    EXPECT_EQ(dos::FindFirst(Pattern("sub").c_str(), 0, record), dos::ErrorNoMoreFiles);
    ASSERT_EQ(dos::FindFirst(Pattern("sub").c_str(), dos::AttrDirectory, record), 0);
    EXPECT_EQ(record.Attribute, dos::AttrDirectory);
    EXPECT_EQ(dos::FindFirst(Pattern("missing").c_str(), 0x37, record), dos::ErrorNoMoreFiles);
}

TEST_F(Search, RelativePatternsSearchTheCurrentDirectory) {
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(scratch_.Path().c_str()), 0);
    dos::SearchRecord record;
    // From here to the chdir back only EXPECT is used: a fatal check would leave the process in
    // the scratch directory for later tests.
    EXPECT_EQ(dos::FindFirst("*.txt", 0, record), 0);
    EXPECT_STREQ(record.Name, "ro.txt");
    EXPECT_EQ(dos::FindFirst("sub\\..\\B.PAS", 0, record), 0);
    EXPECT_EQ(dos::FindFirst("C:readme", 0, record), 0);
    ASSERT_EQ(chdir(saved), 0);
}

TEST_F(Search, MissingDirectoryAndOtherDrives) {
    dos::SearchRecord record;
    EXPECT_EQ(dos::FindFirst(Pattern("nodir/*.*").c_str(), 0, record), dos::ErrorPathNotFound);
    EXPECT_EQ(dos::FindFirst(Pattern("nodir/x").c_str(), 0, record), dos::ErrorPathNotFound);
    // A plain file used as a directory counts as a missing path.
    EXPECT_EQ(dos::FindFirst(Pattern("readme/*.*").c_str(), 0, record), dos::ErrorPathNotFound);
    EXPECT_EQ(dos::FindFirst("D:\\*.*", 0, record), dos::ErrorInvalidDrive);
}

TEST_F(Search, FindNextAfterTheEndKeepsFindingNothing) {
    dos::SearchRecord record;
    ASSERT_EQ(dos::FindFirst(Pattern("*.txt").c_str(), 0, record), 0);
    EXPECT_EQ(dos::FindNext(record), dos::ErrorNoMoreFiles);
    EXPECT_EQ(dos::FindNext(record), dos::ErrorNoMoreFiles);
    dos::SearchRecord blank = {};
    // A zeroed record that never went through FindFirst must not be taken for a running search.
    EXPECT_EQ(dos::FindNext(blank), dos::ErrorNoMoreFiles);
}

TEST_F(Search, AbandonedSearchesDoNotExhaustTheBackend) {
    dos::SearchRecord first;
    ASSERT_EQ(dos::FindFirst(Pattern("*.*").c_str(), 0, first), 0);
    for (int i = 0; i < 100; ++i) {
        // Each pass drops its record after the first of five matches, and no call tells the
        // backend that the search is over. It therefore has to reclaim such searches by itself.
        dos::SearchRecord abandoned;
        ASSERT_EQ(dos::FindFirst(Pattern("*.*").c_str(), 0, abandoned), 0);
    }
    // The oldest search was taken over: it ends instead of listing another's entries.
    EXPECT_EQ(dos::FindNext(first), dos::ErrorNoMoreFiles);
    EXPECT_EQ(Listed("*.pas", 0), (Names{"a.pas", "B.PAS"}));
}

TEST_F(Search, InterleavedSearchesKeepTheirOwnPlace) {
    dos::SearchRecord pas, all;
    std::set<std::string> pasNames, allNames;
    uint16_t pasError = dos::FindFirst(Pattern("*.pas").c_str(), 0, pas);
    uint16_t allError = dos::FindFirst(Pattern("*").c_str(), 0, all);
    // The shorter search ends after two entries and the other after five. Each keeps its own
    // error, so the end of one must not stop or shift the other.
    while (pasError == 0 || allError == 0) {
        if (pasError == 0) {
            pasNames.insert(pas.Name);
            pasError = dos::FindNext(pas);
        }
        if (allError == 0) {
            allNames.insert(all.Name);
            allError = dos::FindNext(all);
        }
    }
    EXPECT_EQ(pasNames, (Names{"a.pas", "B.PAS"}));
    EXPECT_EQ(allNames, (Names{".hidden", "a.pas", "B.PAS", "readme", "ro.txt"}));
}

}  // namespace
