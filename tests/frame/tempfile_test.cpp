// Temporary files: where they go (the given directory, TEMP, TMP, the host's
// TMPDIR or /tmp), the eight-character name part with its base-32 digits (on
// the host from the kernel's random source), the file created empty, names
// already taken (files and links alike) skipped and left alone, and the empty
// name when no candidate can be created.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "frame/tempfile.h"
#include "pc/bios.h"
#include "pc/psp.h"
#include "support/run.h"
#include "support/text.h"

using support::S;
using support::T;

namespace {

namespace fs = std::filesystem;

const char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";


// The host file a DOS name stands for: backslashes are slashes there.
std::string HostName(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

// The DOS form of a host path of plain names: slashes are backslashes there.
std::string DosForm(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// The name part the DOS build makes for a prefix at a tick count.
std::string NamePart(const std::string& prefix, uint32_t ticks) {
    std::string part = prefix.substr(0, 8);
    unsigned free = 8 - part.size();
    uint32_t segment = psp::Segment();
    uint32_t v = ticks;
    if (free <= 6) v += segment;
    for (unsigned i = 1; i <= free; ++i) {
        if (i == 7) v = segment;
        part += Digits[v & 31];
        v >>= 5;
    }
    return part;
}

std::set<std::string> Listing(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

class TempNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"TEMP", "TMP"}) {
            const char* value = getenv(name);
            saved_.push_back(value ? std::string(name) + "=" + value : std::string());
        }
        unsetenv("TEMP");
        unsetenv("TMP");
    }
    void TearDown() override {
        for (const std::string& pair : saved_) {
            if (pair.empty()) continue;
            size_t eq = pair.find('=');
            setenv(pair.substr(0, eq).c_str(), pair.substr(eq + 1).c_str(), 1);
        }
    }

    // MakeTempName with a directory and a prefix; also the tick counts
    // around the call, to tell which names it may have tried first.
    std::string Make(const std::string& directory, const std::string& prefix) {
        String<255> name;
        CopyInto(name, prefix);
        before_ = bios::TickCount();
        MakeTempName(T(directory), name);
        after_ = bios::TickCount();
        return S(name);
    }

    static void CopyInto(String<255>& s, const std::string& text) {
        s.SetLength(text.size());
        for (size_t i = 0; i < text.size(); ++i) s[i + 1] = text[i];
    }

    // The name is the directory, a backslash, the name part and ".TMP", with
    // the name part the prefix and base-32 digits. On the host the digits
    // come from the kernel's random source, never from the tick count of the
    // call, which another user could foresee.
    void ExpectGenerated(const std::string& name, const std::string& directory, const std::string& prefix) {
        ASSERT_EQ(name.size(), directory.size() + 1 + 8 + 4) << name;
        EXPECT_EQ(name.substr(0, directory.size() + 1), directory + "\\");
        EXPECT_EQ(name.substr(name.size() - 4), ".TMP");
        std::string part = name.substr(directory.size() + 1, 8);
        std::string given = prefix.substr(0, 8);
        EXPECT_EQ(part.substr(0, given.size()), given);
        EXPECT_EQ(part.find_first_not_of(Digits, given.size()), std::string::npos) << part;
        if (given.size() > 4) return;  // too few digits to tell
        bool fromTicks = false;
        for (uint32_t t = before_; t <= after_ && !fromTicks; ++t) fromTicks = part == NamePart(prefix, t);
        EXPECT_FALSE(fromTicks) << part << " is made from the tick count";
    }

    void ExpectEmptyFile(const std::string& name) {
        struct stat info;
        ASSERT_EQ(lstat(HostName(name).c_str(), &info), 0) << name << " was not created";
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_size, 0);
    }

    support::ScratchDir scratch_;
    std::vector<std::string> saved_;
    uint32_t before_ = 0, after_ = 0;
};

TEST_F(TempNameTest, InTheGivenDirectoryWithRandomDigits) {
    for (const char* prefix : {"", "P", "AB", "ABCDEF", "ABCDEFG"}) {
        std::string name = Make(scratch_.Path(), prefix);
        ExpectGenerated(name, scratch_.Path(), prefix);
        ExpectEmptyFile(name);
    }
}

TEST_F(TempNameTest, LongPrefixesLeaveNoDigits) {
    EXPECT_EQ(Make(scratch_.Path(), "ABCDEFGH"), scratch_.Path() + "\\ABCDEFGH.TMP");
    ExpectEmptyFile(scratch_ / "ABCDEFGH.TMP");
    // A longer prefix is cut to eight characters; that name is taken now, and
    // the one candidate is not tried again.
    EXPECT_EQ(Make(scratch_.Path(), "ABCDEFGHIJK"), "");
    EXPECT_EQ(Make(scratch_.Path(), "WXYZWXYZQ"), scratch_.Path() + "\\WXYZWXYZ.TMP");
}

TEST_F(TempNameTest, TheDirectoryStandsAsGiven) {
    // A backslash is added even after one that ends the directory.
    std::string dos = "C:" + scratch_.Path();
    for (char& c : dos)
        if (c == '/') c = '\\';
    std::string name = Make(dos + "\\", "AB");
    ExpectGenerated(name, dos + "\\", "AB");
    EXPECT_EQ(name.substr(dos.size(), 2), "\\\\");
    ExpectEmptyFile(name.substr(2));
    // The same for TEMP.
    setenv("TEMP", (dos + "\\").c_str(), 1);
    name = Make("", "");
    ExpectGenerated(name, dos + "\\", "");
    ExpectEmptyFile(name.substr(2));
}

TEST_F(TempNameTest, TempThenTmpThenTheHostsOwn) {
    support::ScratchDir other;
    setenv("TMP", other.Path().c_str(), 1);
    setenv("TEMP", scratch_.Path().c_str(), 1);
    std::string name = Make("", "");
    ExpectGenerated(name, scratch_.Path(), "");
    ExpectEmptyFile(name);

    // The given directory comes before TEMP.
    name = Make(other.Path(), "");
    ExpectGenerated(name, other.Path(), "");

    unsetenv("TEMP");
    name = Make("", "T");
    ExpectGenerated(name, other.Path(), "T");
    ExpectEmptyFile(name);

    // Without either, the host presents its own as TEMP: TMPDIR, else /tmp.
    unsetenv("TMP");
    support::ScratchDir host;
    setenv("TMPDIR", host.Path().c_str(), 1);
    name = Make("", "");
    ExpectGenerated(name, "C:" + DosForm(host.Path()), "");
    ExpectEmptyFile(host / name.substr(name.size() - 12));
    unsetenv("TMPDIR");
    name = Make("", "");
    ExpectGenerated(name, "C:\\tmp", "");
    ExpectEmptyFile("/tmp/" + name.substr(name.size() - 12));
    std::remove(("/tmp/" + name.substr(name.size() - 12)).c_str());
}

TEST_F(TempNameTest, TakenNamesAreSkippedAndLeftAlone) {
    // Seven prefix characters leave 32 candidates. All but one are taken:
    // by files, by links to a file elsewhere, and by links to nowhere.
    support::ScratchDir elsewhere;
    support::WriteFile(elsewhere / "target", "precious");
    const std::string prefix = "SEVENCH";
    const char free = 'K';
    for (const char* d = Digits; *d; ++d) {
        if (*d == free) continue;
        std::string path = scratch_ / (prefix + *d + ".TMP");
        switch ((d - Digits) % 3) {
        case 0: support::WriteFile(path, std::string("planted ") + *d); break;
        case 1: fs::create_symlink(elsewhere / "target", path); break;
        case 2: fs::create_symlink(elsewhere / (std::string("missing") + *d), path); break;
        }
    }
    std::set<std::string> planted = Listing(scratch_.Path());

    std::string name = Make(scratch_.Path(), prefix);
    EXPECT_EQ(name, scratch_.Path() + "\\" + prefix + free + ".TMP");
    ExpectEmptyFile(name);

    // Nothing planted was followed, written or replaced.
    for (const char* d = Digits; *d; ++d) {
        if (*d == free) continue;
        std::string path = scratch_ / (prefix + *d + ".TMP");
        switch ((d - Digits) % 3) {
        case 0: EXPECT_EQ(support::ReadFile(path), std::string("planted ") + *d); break;
        default: EXPECT_TRUE(fs::is_symlink(path)) << path; break;
        }
    }
    EXPECT_EQ(support::ReadFile(elsewhere / "target"), "precious");
    EXPECT_EQ(Listing(elsewhere.Path()), std::set<std::string>{"target"});

    // Now every candidate is taken: no name, and nothing new in the directory.
    planted = Listing(scratch_.Path());
    EXPECT_EQ(Make(scratch_.Path(), prefix), "");
    EXPECT_EQ(Listing(scratch_.Path()), planted);
}

TEST_F(TempNameTest, NamesInARowAreAllDifferent) {
    std::set<std::string> names;
    for (int i = 0; i < 10; ++i) {
        std::string name = Make(scratch_.Path(), "");
        ASSERT_NE(name, "");
        ExpectEmptyFile(name);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(Listing(scratch_.Path()).size(), 10u);
}

TEST_F(TempNameTest, ADirectoryThatCannotTakeTheFileGivesNoName) {
    EXPECT_EQ(Make(scratch_ / "missing", ""), "");
    EXPECT_FALSE(fs::exists(scratch_ / "missing"));
    // A name that would not fit the string is no name either.
    EXPECT_EQ(Make(std::string(250, 'd'), ""), "");
}

}  // namespace
