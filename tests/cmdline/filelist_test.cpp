// The file list on real directory trees: the root split, components matched
// level by level (stars across dots and directories, . and .., literal
// directories, a component that names a file), the attribute masks 10h, 21h
// and 31h, the exclusion patterns and the date, time, size and attribute
// filters, host names in any case, every sort key, and the list helpers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cmdline/filelist.h"
#include "cmdline/options.h"
#include "frame/text.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "support/run.h"
#include "support/text.h"

using support::S;
using support::T;

namespace {

// A local time as the file's modification time.
void SetTime(const std::string& path, int year, int month, int day, int hour, int minute) {
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = mktime(&local);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

uint16_t PackDate(int year, int month, int day) { return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day); }
uint16_t PackTime(int hour, int minute) { return static_cast<uint16_t>(hour << 11 | minute << 5); }

class FileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetOptionResults();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        home_ = here;
        ASSERT_EQ(chdir(scratch_.Path().c_str()), 0);
        free_ = heap::LargestFree();
        // SRC holds Pascal sources, one of them with a host name in mixed
        // case, a text file and a subdirectory; LIB one more source; the top
        // a source, a makefile and a name that begins with a dot.
        for (const char* dir : {"SRC", "SRC/SUB", "LIB"}) ASSERT_EQ(mkdir(dir, 0755), 0);
        File("SRC/A.PAS", 100, 2020, 5, 1, 12, 0);
        File("SRC/B.PAS", 300, 2021, 5, 1, 12, 0);
        File("SRC/unit1.Pas", 200, 2019, 5, 1, 12, 0);
        File("SRC/C.TXT", 50, 2022, 5, 1, 12, 0);
        File("SRC/SUB/D.PAS", 10, 2020, 1, 1, 0, 0);
        File("LIB/E.PAS", 20, 2020, 1, 1, 0, 0);
        File("X.PAS", 1, 2020, 1, 1, 0, 0);
        File("MAKEFILE", 1, 2020, 1, 1, 0, 0);
        File(".hidden", 1, 2020, 1, 1, 0, 0);
    }
    void TearDown() override {
        ResetOptionResults();
        ASSERT_EQ(chdir(home_.c_str()), 0);
    }

    void File(const std::string& name, size_t size, int year, int month, int day, int hour, int minute) {
        support::WriteFile(scratch_ / name, std::string(size, 'x'));
        SetTime(scratch_ / name, year, month, day, hour, minute);
    }

    // The list's entries as Path + Name each, the scratch directory written
    // as "<top>"; every entry is freed again, and the heap must be whole.
    std::vector<std::string> List(const std::string& path, uint8_t mask = 0x21, uint8_t key = SortByName,
                                  bool literal = false) {
        FileEntry* list = BuildFileList(T(path), mask, nullptr, literal, key);
        std::vector<std::string> names = Listed(list);
        while (list) list = FreeFileEntry(list);
        EXPECT_EQ(heap::LargestFree(), free_) << "entries of " << path << " not all released";
        return names;
    }

    std::vector<std::string> Listed(const FileEntry* list) {
        std::vector<std::string> names;
        std::string top = Top();
        for (; list; list = list->Next) {
            std::string full = S(list->Path) + S(list->Found.Name);
            if (full.compare(0, top.size(), top) == 0) full = "<top>" + full.substr(top.size());
            names.push_back(full);
        }
        return names;
    }

    std::string Top() const { return support::DosPath(scratch_.Path()); }

    support::ScratchDir scratch_;
    std::string home_;
    uint16_t free_ = 0;
};

using Names = std::vector<std::string>;

TEST_F(FileListTest, TheRootIsSplitOffAndEachEntryKeepsTheDirectoryAsBuilt) {
    // C:\...: the root C:\ is searched for each directory level in turn.
    EXPECT_EQ(List(Top() + "\\SRC\\*.PAS"), (Names{"<top>\\SRC\\A.PAS", "<top>\\SRC\\B.PAS", "<top>\\SRC\\unit1.Pas"}));
    // \...: the root of the current drive.
    std::string rooted = Top().substr(2);
    EXPECT_EQ(List(rooted + "\\SRC\\A.PAS"), (Names{rooted + "\\SRC\\A.PAS"}));
    // Relative to the current directory, with and without the drive.
    EXPECT_EQ(List("SRC\\A.PAS"), (Names{"SRC\\A.PAS"}));
    EXPECT_EQ(List("X.PAS"), (Names{"X.PAS"}));
    EXPECT_EQ(List("C:X.PAS"), (Names{"C:X.PAS"}));
    EXPECT_EQ(List("C:SRC\\B.PAS"), (Names{"C:SRC\\B.PAS"}));
    EXPECT_EQ(List(""), Names{});
    EXPECT_EQ(List("C:"), Names{});
    EXPECT_EQ(List("SRC\\"), Names{});  // an empty last component matches nothing
}

TEST_F(FileListTest, StarsRunAcrossDotsAndDirectories) {
    EXPECT_EQ(List("*\\*.PAS"), (Names{"LIB\\E.PAS", "SRC\\A.PAS", "SRC\\B.PAS", "SRC\\unit1.Pas"}));
    EXPECT_EQ(List("*\\*\\*"), (Names{"SRC\\SUB\\D.PAS"}));
    EXPECT_EQ(List("S*\\S?B\\*"), (Names{"SRC\\SUB\\D.PAS"}));
    EXPECT_EQ(List("SRC\\*S"), (Names{"SRC\\A.PAS", "SRC\\B.PAS", "SRC\\unit1.Pas"}));
    EXPECT_EQ(List("SRC\\[A-B]*"), (Names{"SRC\\A.PAS", "SRC\\B.PAS"}));
    EXPECT_EQ(List("SRC\\[-A-B]*"), (Names{"SRC\\C.TXT", "SRC\\unit1.Pas"}));
    // *.* needs a dot; * takes every name.
    EXPECT_EQ(List("*.*"), (Names{"X.PAS"}));
    EXPECT_EQ(List("*"), (Names{"MAKEFILE", "X.PAS"}));
    // A component that names a file leads to a search that finds nothing.
    EXPECT_EQ(List("X.PAS\\*"), Names{});
    EXPECT_EQ(List("NONE\\*"), Names{});
}

TEST_F(FileListTest, HostNamesMatchInEveryCase) {
    // The directories of an entry's path are named as the search found them.
    EXPECT_EQ(List("src\\*.pas"), (Names{"SRC\\A.PAS", "SRC\\B.PAS", "SRC\\unit1.Pas"}));
    EXPECT_EQ(List("SRC\\UNIT?.PAS"), (Names{"SRC\\unit1.Pas"}));
    EXPECT_EQ(List("Src\\U*"), (Names{"SRC\\unit1.Pas"}));
    EXPECT_EQ(List("C:src\\u*"), (Names{"C:SRC\\unit1.Pas"}));
}

TEST_F(FileListTest, DotAndDotDotOnlyWhenThePathNamesThem) {
    ASSERT_EQ(chdir("SRC"), 0);
    EXPECT_EQ(List("..\\X.PAS"), (Names{"..\\X.PAS"}));
    EXPECT_EQ(List(".\\A.PAS"), (Names{".\\A.PAS"}));
    EXPECT_EQ(List("..\\LIB\\*"), (Names{"..\\LIB\\E.PAS"}));
    // Stars and sets never enter them, also at the last level.
    EXPECT_EQ(List("*", 0x10), (Names{"SUB"}));
    EXPECT_EQ(List(".*", 0x10), Names{});
    EXPECT_EQ(List("?\\*"), Names{});
    EXPECT_EQ(List("..", 0x10), (Names{".."}));
    ASSERT_EQ(chdir(".."), 0);
    // The host's names that begin with a dot are found by name, and never
    // by a wildcard, whatever the mask.
    EXPECT_EQ(List(".hidden"), (Names{".hidden"}));
    EXPECT_EQ(List(".HIDDEN", 0x23), (Names{".hidden"}));
    EXPECT_EQ(List("*", 0x23), (Names{"MAKEFILE", "X.PAS"}));
    EXPECT_EQ(List("?hidden"), Names{});
}

TEST_F(FileListTest, LiteralDirectoriesAreTakenAsWritten) {
    EXPECT_EQ(List("SRC*\\*.PAS", 0x21, SortByName, true), Names{});
    EXPECT_EQ(List("SRC\\*.PAS", 0x21, SortByName, true), (Names{"SRC\\A.PAS", "SRC\\B.PAS", "SRC\\unit1.Pas"}));
    EXPECT_EQ(List("SRC\\SUB\\*", 0x21, SortByName, true), (Names{"SRC\\SUB\\D.PAS"}));
    EXPECT_EQ(List("X.PAS", 0x21, SortByName, true), (Names{"X.PAS"}));
    // The directory as written: a literal star there is a name like any other.
    ASSERT_EQ(mkdir("SRC*", 0755), 0);
    support::WriteFile(scratch_ / "SRC*/F.PAS", "f");
    EXPECT_EQ(List("SRC*\\*.PAS", 0x21, SortByName, true), (Names{"SRC*\\F.PAS"}));
}

TEST_F(FileListTest, AttributeMasksChooseDirectoriesFilesOrBoth) {
    EXPECT_EQ(List("*", 0x10), (Names{"LIB", "SRC"}));
    EXPECT_EQ(List("*", 0x21), (Names{"MAKEFILE", "X.PAS"}));
    EXPECT_EQ(List("*", 0x31), (Names{"LIB", "MAKEFILE", "SRC", "X.PAS"}));
    // Only files go through the filters: a size range that no file passes
    // still lists the directories.
    FileFilter.SizeFrom = 10;
    FileFilter.SizeTo = 9;
    EXPECT_EQ(List("*", 0x31), (Names{"LIB", "SRC"}));
    EXPECT_EQ(List("*", 0x21), Names{});
}

TEST_F(FileListTest, ExclusionPatternsDropFilesByName) {
    ArgumentNode first{}, second{};
    CopyString(first.Text, "b*");
    CopyString(second.Text, "*.TXT");
    first.Next = &second;
    ExclusionList = &first;
    ExclusionCount = 2;
    EXPECT_EQ(List("SRC\\*"), (Names{"SRC\\A.PAS", "SRC\\unit1.Pas"}));
    // Directories are never excluded.
    CopyString(second.Text, "S*");
    EXPECT_EQ(List("*", 0x31), (Names{"LIB", "MAKEFILE", "SRC", "X.PAS"}));
    CopyString(second.Text, "UNIT1.PAS");
    EXPECT_EQ(List("SRC\\*.PAS"), (Names{"SRC\\A.PAS"}));
}

TEST_F(FileListTest, DateTimeSizeAndAttributeFilters) {
    ASSERT_EQ(mkdir("T", 0755), 0);
    File("T/LATE", 10, 2024, 3, 1, 23, 0);
    File("T/EARLY", 20, 2024, 3, 2, 5, 0);
    File("T/NOON", 30, 2024, 3, 3, 12, 0);
    // A range across midnight.
    FileFilter.TimeFrom = PackTime(22, 0);
    FileFilter.TimeTo = PackTime(6, 0);
    EXPECT_EQ(List("T\\*"), (Names{"T\\EARLY", "T\\LATE"}));
    FileFilter.TimeFrom = PackTime(5, 0);
    FileFilter.TimeTo = PackTime(12, 0);
    EXPECT_EQ(List("T\\*"), (Names{"T\\EARLY", "T\\NOON"}));  // both ends included
    ResetOptionResults();
    FileFilter.DateFrom = PackDate(2024, 3, 2);
    FileFilter.DateTo = PackDate(2024, 3, 3);
    EXPECT_EQ(List("T\\*"), (Names{"T\\EARLY", "T\\NOON"}));
    FileFilter.DateFrom = PackDate(2024, 3, 3);
    FileFilter.DateTo = PackDate(2024, 3, 1);  // across the wrap, as times are
    EXPECT_EQ(List("T\\*"), (Names{"T\\LATE", "T\\NOON"}));
    ResetOptionResults();
    FileFilter.SizeFrom = 20;
    FileFilter.SizeTo = 30;
    EXPECT_EQ(List("T\\*"), (Names{"T\\EARLY", "T\\NOON"}));
    ResetOptionResults();
    ASSERT_EQ(chmod("T/NOON", 0444), 0);
    FileFilter.RequireAttributes = dos::AttrReadOnly;
    EXPECT_EQ(List("T\\*"), (Names{"T\\NOON"}));
    FileFilter.RequireAttributes = 0;
    FileFilter.RejectAttributes = dos::AttrReadOnly;
    EXPECT_EQ(List("T\\*"), (Names{"T\\EARLY", "T\\LATE"}));
    FileFilter.RejectAttributes = dos::AttrArchive;
    EXPECT_EQ(List("T\\*"), Names{});
}

// A host file beyond the signed 32-bit range is held at the largest size,
// so it still passes a filter for large files and sorts as the largest.
TEST_F(FileListTest, AFileBeyondTwoGigabytesCountsAsLarge) {
    ASSERT_EQ(mkdir("BIG", 0755), 0);
    File("BIG/SMALL", 5, 2020, 1, 1, 0, 0);
    support::WriteFile(scratch_ / "BIG/HUGE", "");
    ASSERT_EQ(truncate((scratch_ / "BIG/HUGE").c_str(), 3000000000LL), 0);
    FileFilter.SizeFrom = 1000000000;
    EXPECT_EQ(List("BIG\\*"), (Names{"BIG\\HUGE"}));
    ResetOptionResults();
    EXPECT_EQ(List("BIG\\*", 0x21, SortLargestFirst), (Names{"BIG\\HUGE", "BIG\\SMALL"}));
}

// A directory whose path would not fit an entry's path is not searched: cut
// short, its path would name another place.
TEST_F(FileListTest, ADirectoryBeyondThePathsRoomIsNotSearched) {
    std::string top(60, 'A');
    std::string fits(255 - top.size() - 2, 'C');     // top\fits\ is 255 characters
    std::string tooLong(fits.size() + 3, 'B');
    // What the directory's path cut to 255 characters would find instead.
    std::string decoy = std::string(fits.size() + 1, 'B') + "X";
    ASSERT_EQ(mkdir(top.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((top + "/" + fits).c_str(), 0755), 0);
    ASSERT_EQ(mkdir((top + "/" + tooLong).c_str(), 0755), 0);
    support::WriteFile(scratch_ / (top + "/" + fits + "/G"), "g");
    support::WriteFile(scratch_ / (top + "/" + tooLong + "/F"), "f");
    support::WriteFile(scratch_ / (top + "/" + decoy), "x");
    EXPECT_EQ(List(top + "\\*\\*"), (Names{top + "\\" + fits + "\\G"}));
}

// The order in which the host's directory search reports the entries of a
// directory, as the DOS search gives it to every caller.
Names SearchOrder(const std::string& directory) {
    Names names;
    dos::SearchRecord record;
    std::string pattern = directory + "\\*.*";
    for (uint16_t error = dos::FindFirst(pattern.c_str(), 0x21, record); error == 0; error = dos::FindNext(record))
        names.push_back(directory + "\\" + record.Name);
    return names;
}

class SortTest : public FileListTest {
protected:
    void SetUp() override {
        FileListTest::SetUp();
        // Name, extension, size and time each give another order; one file
        // is dated after 2043, where the packed date's top bit is set.
        ASSERT_EQ(mkdir("S", 0755), 0);
        File("S/B.PAS", 30, 2001, 1, 1, 0, 0);
        File("S/A.TXT", 50, 2010, 1, 1, 0, 0);
        File("S/C.INC", 10, 1990, 1, 1, 0, 0);
        File("S/D", 40, 2050, 6, 1, 0, 0);
        File("S/e.pas", 20, 2005, 1, 1, 0, 0);
    }
};

TEST_F(SortTest, EveryKeyOrdersAsItSays) {
    Names found = SearchOrder("S");
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(List("S\\*", 0x21, SortReverse), found);
    EXPECT_EQ(List("S\\*", 0x21, SortNone), Names(found.rbegin(), found.rend()));
    EXPECT_EQ(List("S\\*", 0x21, 255), Names(found.rbegin(), found.rend()));
    EXPECT_EQ(List("S\\*", 0x21, SortByName), (Names{"S\\A.TXT", "S\\B.PAS", "S\\C.INC", "S\\D", "S\\e.pas"}));
    EXPECT_EQ(List("S\\*", 0x21, SortByNameDescending),
              (Names{"S\\e.pas", "S\\D", "S\\C.INC", "S\\B.PAS", "S\\A.TXT"}));
    EXPECT_EQ(List("S\\*", 0x21, SortNewestFirst), (Names{"S\\D", "S\\A.TXT", "S\\e.pas", "S\\B.PAS", "S\\C.INC"}));
    EXPECT_EQ(List("S\\*", 0x21, SortOldestFirst), (Names{"S\\C.INC", "S\\B.PAS", "S\\e.pas", "S\\A.TXT", "S\\D"}));
    EXPECT_EQ(List("S\\*", 0x21, SortSmallestFirst),
              (Names{"S\\C.INC", "S\\e.pas", "S\\B.PAS", "S\\D", "S\\A.TXT"}));
    EXPECT_EQ(List("S\\*", 0x21, SortLargestFirst), (Names{"S\\A.TXT", "S\\D", "S\\B.PAS", "S\\e.pas", "S\\C.INC"}));
    EXPECT_EQ(List("S\\*", 0x21, SortByExtension), (Names{"S\\D", "S\\C.INC", "S\\B.PAS", "S\\e.pas", "S\\A.TXT"}));
    EXPECT_EQ(List("S\\*", 0x21, SortByExtensionDescending),
              (Names{"S\\A.TXT", "S\\e.pas", "S\\B.PAS", "S\\C.INC", "S\\D"}));
    // The keys without an order of their own keep every entry.
    for (uint8_t key : {9, 100, 253}) {
        Names kept = List("S\\*", 0x21, key);
        std::sort(kept.begin(), kept.end());
        Names all = found;
        std::sort(all.begin(), all.end());
        EXPECT_EQ(kept, all) << int(key);
    }
}

// Paths compare by character codes, so SRC\ ('R') comes before S\ ('\').
TEST_F(SortTest, ThePathComesBeforeNameAndExtension) {
    EXPECT_EQ(List("*\\*.PAS", 0x21, SortByName),
              (Names{"LIB\\E.PAS", "SRC\\A.PAS", "SRC\\B.PAS", "SRC\\unit1.Pas", "S\\B.PAS", "S\\e.pas"}));
    EXPECT_EQ(List("*\\*", 0x21, SortByExtensionDescending),
              (Names{"S\\A.TXT", "S\\e.pas", "S\\B.PAS", "S\\C.INC", "S\\D", "SRC\\C.TXT", "SRC\\unit1.Pas",
                     "SRC\\B.PAS", "SRC\\A.PAS", "LIB\\E.PAS"}));
}

TEST_F(SortTest, NewEntriesGoInFrontOfTheStartListAndTheKeyOrdersBoth) {
    FileEntry* list = BuildFileList(T("LIB\\*"), 0x21, nullptr, false, SortNone);
    list = BuildFileList(T("S\\?.PAS"), 0x21, list, false, SortNone);
    ASSERT_EQ(Listed(list).size(), 3u);
    EXPECT_EQ(Listed(list).back(), "LIB\\E.PAS");
    list = BuildFileList(T("X.PAS"), 0x21, list, false, SortByName);
    EXPECT_EQ(Listed(list), (Names{"X.PAS", "LIB\\E.PAS", "S\\B.PAS", "S\\e.pas"}));
    while (list) list = FreeFileEntry(list);
}

// Entries made in memory, sorted by every key: the result holds the same
// entries, each in its place by the key's comparison, also when many
// compare equal.
TEST(FileSortTest, SortsListsOfEverySizeByEveryKey) {
    std::mt19937 random(11);
    for (int count : {0, 1, 2, 3, 7, 64, 300}) {
        for (uint8_t kind = SortByName; kind <= SortByExtensionDescending; ++kind) {
            std::vector<FileEntry> entries(count);
            FileEntry* list = nullptr;
            for (FileEntry& e : entries) {
                e = FileEntry{};
                CopyString(e.Path, random() % 2 ? Text("A\\") : Text("B\\"));
                std::string name = std::string(1, "XYZ"[random() % 3]) + "." + std::string(1, "PQ"[random() % 2]);
                CopyString(e.Found.Name, T(name));
                e.Found.Time = random() % 4 * 0x40000000u;  // also above the signed range
                e.Found.Size = static_cast<int32_t>(random() % 3);
                e.Next = list;
                list = &e;
            }
            list = SortFileList(kind, list);
            std::vector<const FileEntry*> order;
            for (const FileEntry* e = list; e; e = e->Next) order.push_back(e);
            ASSERT_EQ(order.size(), entries.size());
            std::vector<const FileEntry*> sortedOrder = order;
            std::sort(sortedOrder.begin(), sortedOrder.end());
            EXPECT_EQ(std::adjacent_find(sortedOrder.begin(), sortedOrder.end()), sortedOrder.end());
            for (size_t i = 1; i < order.size(); ++i)
                EXPECT_FALSE(FileEntryBefore(*order[i], *order[i - 1], kind)) << "kind " << int(kind) << " at " << i;
        }
    }
}

TEST(FileSortTest, ReversingRelinksInPlace) {
    EXPECT_EQ(ReverseFileList(nullptr), nullptr);
    FileEntry a{}, b{}, c{};
    a.Next = &b;
    b.Next = &c;
    EXPECT_EQ(ReverseFileList(&a), &c);
    EXPECT_EQ(c.Next, &b);
    EXPECT_EQ(b.Next, &a);
    EXPECT_EQ(a.Next, nullptr);
    EXPECT_EQ(SortFileList(SortByName, nullptr), nullptr);
    EXPECT_EQ(SortFileList(SortByName, &a), &a);
    EXPECT_EQ(a.Next, nullptr);
}

TEST(FileListHelpersTest, FileExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"README", ""}, {"A.B", "B"}, {"A.TEXTS", "TEX"}, {"A.", ""}, {".", ""}, {"", ""},
        {"A.B\\C", ""}, {"DIR.X\\F.PAS", "PAS"}, {"x.y.z", "z"}, {"A.B\\", ""},
    };
    for (const auto& [name, extension] : cases) EXPECT_EQ(S(FileExtension(T(name))), extension) << name;
}

TEST(FileListHelpersTest, CollapseBackslashes) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\\\SRC\\\\\\X.PAS", "C:\\SRC\\X.PAS"},
        {"C:\\SRC\\X.PAS", "C:\\SRC\\X.PAS"},
        {"\\\\", "\\"},
        {"", ""},
        {"A\\\\", "A\\"},
    };
    for (const auto& [in, out] : cases) {
        String<PathCapacity(79)> path;
        CopyString(path, T(in));
        CollapseBackslashes(path);
        EXPECT_EQ(S(path), out) << in;
    }
}

}  // namespace
