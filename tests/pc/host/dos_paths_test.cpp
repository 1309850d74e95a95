// The DOS backend's paths: DOS paths to host paths and back, the search path
// in DOS form, the current directory and the program's own path.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "paths.h"
#include "pc/dos.h"
#include "pc/psp.h"
#include "support/run.h"

namespace {

// Checks that HostPath and DosPath translate paths both ways, then that the services built on such
// paths report them in DOS form. HostPath fills a string and returns an error code, while DosPath
// returns its result directly. PATH, the temporary directory variables and the current directory
// belong to the whole process, so the tests that change them save the old state first and restore
// it at the end. Where links could make two names differ, the expected value is built from
// realpath.
TEST(DosPaths, DosPathsNameHostPaths) {
    struct Case {
        const char* Dos;
        const char* Host;
    };
    const Case cases[] = {
        {"C:\\home\\x", "/home/x"},   {"c:\\tmp\\A.TMP", "/tmp/A.TMP"}, {"C:\\", "/"},
        {"C:", "."},                  {"C:src\\a.pas", "src/a.pas"},    {"\\etc\\passwd", "/etc/passwd"},
        {"src\\a.pas", "src/a.pas"},  {".\\X.TMP", "./X.TMP"},          {"..\\up", "../up"},
        {"/already/host", "/already/host"}, {"tools.049", "tools.049"}, {"", ""},
    };
    // A drive without a backslash is relative: "C:" alone becomes "." and "C:src\\a.pas" becomes
    // "src/a.pas". The drive letter's case is ignored, but the case of names is kept.
    for (const Case& c : cases) {
        std::string host;
        EXPECT_EQ(HostPath(c.Dos, host), 0) << c.Dos;
        EXPECT_EQ(host, c.Host) << c.Dos;
    }
}

TEST(DosPaths, OtherDrivesAreInvalid) {
    for (const char* path : {"A:\\x", "d:", "D:\\tmp\\x", "z:file"}) {
        std::string host = "unchanged";
        EXPECT_EQ(HostPath(path, host), dos::ErrorInvalidDrive) << path;
    }
}

TEST(DosPaths, HostPathsInDosForm) {
    // Only absolute paths gain the drive; relative ones just have their slashes turned, so they
    // stay relative.
    EXPECT_EQ(DosPath("/home/x"), "C:\\home\\x");
    EXPECT_EQ(DosPath("/"), "C:\\");
    EXPECT_EQ(DosPath("src/a.pas"), "src\\a.pas");
    EXPECT_EQ(DosPath("."), ".");
}

// Every spelling of one directory has one canonical name; a name that does
// not exist yet is canonical below its existing directory.
TEST(DosPaths, TrueNameIsTheSameForEverySpelling) {
    support::ScratchDir scratch;
    mkdir((scratch / "Dir").c_str(), 0777);
    char real[PATH_MAX];
    // The scratch directory may be reached through a symbolic link. TrueName resolves links, so
    // the expected name must start from the resolved path.
    ASSERT_TRUE(realpath(scratch.Path().c_str(), real));
    std::string canonical = DosPath(std::string(real) + "/Dir");
    for (const std::string& spelling : {DosPath(scratch / "Dir"), scratch / "Dir", scratch / "./Dir/",
                                        DosPath(scratch / "Dir/../Dir/.")}) {
        char name[dos::TrueNameRoom];
        ASSERT_EQ(dos::TrueName(spelling.c_str(), name), dos::ErrorNone) << spelling;
        EXPECT_EQ(name, canonical) << spelling;
    }
    char name[dos::TrueNameRoom];
    // Only the last component may be missing. "Dir/new" works because Dir exists, while "none/new"
    // fails on its parent.
    ASSERT_EQ(dos::TrueName((scratch / "Dir/new").c_str(), name), dos::ErrorNone);
    EXPECT_EQ(std::string(name), canonical + "\\new");
    EXPECT_EQ(dos::TrueName((scratch / "none/new").c_str(), name), dos::ErrorPathNotFound);
    EXPECT_EQ(dos::TrueName("D:\\x", name), dos::ErrorInvalidDrive);
}

TEST(DosPaths, SearchPathBecomesSemicolonList) {
    EXPECT_EQ(DosPathList("/usr/bin:/bin"), "C:\\usr\\bin;C:\\bin");
    // An empty entry between two colons means the current directory in a host search path, hence
    // the "." in the middle.
    EXPECT_EQ(DosPathList("/usr/local/bin::bin"), "C:\\usr\\local\\bin;.;bin");
    EXPECT_EQ(DosPathList("/opt/x/"), "C:\\opt\\x\\");
}

class Environment : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = getenv("PATH");
        // Copied at once, because a later setenv may invalidate the pointer getenv returned.
        savedPath_ = path ? path : "";
    }
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        // AbsentValueIsEmptyAndLongValueIsCut starts by expecting this variable to be unset.
        unsetenv("SUITE_TEST_VALUE");
    }
    std::string savedPath_;
};

TEST_F(Environment, PathIsPresentedInDosForm) {
    setenv("PATH", "/usr/bin:/bin", 1);
    char value[256];
    EXPECT_EQ(psp::Environment("PATH", value, sizeof value), 17);
    EXPECT_STREQ(value, "C:\\usr\\bin;C:\\bin");
}

TEST_F(Environment, OtherValuesAreHandedOverAsTheyAre) {
    setenv("SUITE_TEST_VALUE", "/tmp/x:y", 1);
    char value[256];
    EXPECT_EQ(psp::Environment("SUITE_TEST_VALUE", value, sizeof value), 8);
    EXPECT_STREQ(value, "/tmp/x:y");
}

TEST_F(Environment, AbsentValueIsEmptyAndLongValueIsCut) {
    char value[8] = "garbage";
    EXPECT_EQ(psp::Environment("SUITE_TEST_VALUE", value, sizeof value), 0);
    setenv("SUITE_TEST_VALUE", "0123456789", 1);
    // Eight bytes hold seven characters and the null. The result counts what was stored, not the
    // ten characters of the full value.
    EXPECT_EQ(psp::Environment("SUITE_TEST_VALUE", value, sizeof value), 7);
    EXPECT_STREQ(value, "0123456");
}

class CurrentDirectory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr); }
    void TearDown() override { ASSERT_EQ(chdir(saved_), 0); }
    char saved_[PATH_MAX];
};

TEST_F(CurrentDirectory, IsReportedAsDosDoes) {
    support::ScratchDir scratch;
    char real[PATH_MAX];
    ASSERT_NE(realpath(scratch.Path().c_str(), real), nullptr);
    ASSERT_EQ(chdir(real), 0);
    // Two numberings meet here: CurrentDrive counts from A as 0, so C is 2, while CurrentDirectory
    // takes 0 for the current drive and counts from A as 1, so C is 3.
    EXPECT_EQ(dos::CurrentDrive(), 2);
    char directory[256];
    ASSERT_EQ(dos::CurrentDirectory(0, directory), 0);
    // The directory comes back without drive and leading backslash, so both are put in front
    // before comparing.
    EXPECT_EQ(std::string("C:\\") + directory, DosPath(real));
    char ofC[256];
    ASSERT_EQ(dos::CurrentDirectory(3, ofC), 0);
    EXPECT_STREQ(ofC, directory);
}

TEST_F(CurrentDirectory, RootIsEmpty) {
    ASSERT_EQ(chdir("/"), 0);
    // The old contents show that an empty string is really written for the root.
    char directory[256] = "garbage";
    ASSERT_EQ(dos::CurrentDirectory(0, directory), 0);
    EXPECT_STREQ(directory, "");
}

TEST_F(CurrentDirectory, OtherDrivesAreInvalid) {
    char directory[256];
    EXPECT_EQ(dos::CurrentDirectory(1, directory), dos::ErrorInvalidDrive);
    EXPECT_EQ(dos::CurrentDirectory(4, directory), dos::ErrorInvalidDrive);
}

TEST(ProgramPath, IsTheExecutablesRealPathInDosForm) {
    char real[PATH_MAX];
    ASSERT_NE(realpath("/proc/self/exe", real), nullptr);
    char path[256];
    uint16_t length = psp::ProgramPath(path, sizeof path);
    EXPECT_EQ(path, DosPath(real));
    EXPECT_EQ(length, DosPath(real).size());
    EXPECT_EQ(std::string(path).substr(0, 3), "C:\\");
}

}  // namespace

// With neither TEMP nor TMP set, as on most Linux machines, TEMP is the
// host's directory for temporary files, in DOS form; TMP stays unset.
TEST(TemporaryDirectory, TempStandsForTheHostsOwn) {
    struct Saved {
        const char* Name;
        std::string Value;
        // Tells a variable that was unset from one that was empty, so that each goes back to its
        // exact state. The checks below are all EXPECT, so a failed one still reaches the
        // restoring loop.
        bool Had;
    } saved[] = {{"TEMP", "", false}, {"TMP", "", false}, {"TMPDIR", "", false}};
    for (Saved& s : saved)
        if (const char* v = getenv(s.Name)) s.Value = v, s.Had = true;
    char value[256];
    unsetenv("TEMP");
    unsetenv("TMP");
    setenv("TMPDIR", "/var/tmp/größe", 1);
    psp::Environment("TEMP", value, sizeof value);
    // The two UTF-8 letters arrive as single DOS code page bytes. The literal is split before "e"
    // because that letter is a hex digit and would be read as part of the escape.
    EXPECT_STREQ(value, "C:\\var\\tmp\\gr\x94\xE1" "e");
    EXPECT_EQ(psp::Environment("TMP", value, sizeof value), 0);
    unsetenv("TMPDIR");
    psp::Environment("TEMP", value, sizeof value);
    EXPECT_STREQ(value, "C:\\tmp");
    setenv("TMP", "/x", 1);
    // TMP alone is enough to stop the substitution, so TEMP reads as absent. Once TEMP itself is
    // set, its value is passed on untranslated.
    EXPECT_EQ(psp::Environment("TEMP", value, sizeof value), 0);
    setenv("TEMP", "/y", 1);
    psp::Environment("TEMP", value, sizeof value);
    EXPECT_STREQ(value, "/y");
    for (Saved& s : saved)
        if (s.Had) setenv(s.Name, s.Value.c_str(), 1);
        else unsetenv(s.Name);
}
