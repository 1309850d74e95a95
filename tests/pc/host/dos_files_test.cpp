// The DOS backend's file handles: round trips through the host's file
// descriptors, and the DOS errors of failing opens, creates, renames and
// deletes.
#include <fcntl.h>
#include <stdlib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "paths.h"
#include "pc/dos.h"
#include "support/run.h"

namespace {

// googletest builds a new fixture object for each test, so every test starts with its own scratch_
// and can reuse names such as "a.txt" or "dir". Dos gives the DOS spelling of a name for the dos::
// calls, while the support:: helpers and host calls take the host path of the same file, so
// results are checked from both sides.
class Files : public ::testing::Test {
protected:
    std::string Dos(const std::string& name) const { return DosPath(scratch_ / name); }
    support::ScratchDir scratch_;
};

TEST_F(Files, WrittenBytesReadBack) {
    uint16_t handle;
    ASSERT_EQ(dos::CreateFile(Dos("a.txt").c_str(), 0, handle), 0);
    EXPECT_GT(handle, 4);  // above DOS's five standard handles
    uint16_t done;
    ASSERT_EQ(dos::WriteFile(handle, "hello, world", 12, done), 0);
    EXPECT_EQ(done, 12);
    ASSERT_EQ(dos::CloseFile(handle), 0);
    EXPECT_EQ(support::ReadFile(scratch_ / "a.txt"), "hello, world");

    ASSERT_EQ(dos::OpenFile(Dos("a.txt").c_str(), dos::AccessRead, handle), 0);
    uint32_t position;
    ASSERT_EQ(dos::SeekFile(handle, dos::SeekFromEnd, 0, position), 0);
    EXPECT_EQ(position, 12u);
    // Offset 7 is the "w" of "hello, world", so five bytes remain and the 64-byte read below
    // returns 5 as a success, not as an error.
    ASSERT_EQ(dos::SeekFile(handle, dos::SeekFromStart, 7, position), 0);
    EXPECT_EQ(position, 7u);
    char buffer[64];
    ASSERT_EQ(dos::ReadFile(handle, buffer, sizeof buffer, done), 0);
    EXPECT_EQ(std::string(buffer, done), "world");
    // Reading at the end is also a success; only the count of 0 tells the caller that nothing is
    // left.
    ASSERT_EQ(dos::ReadFile(handle, buffer, sizeof buffer, done), 0);
    EXPECT_EQ(done, 0);  // the end of the file
    EXPECT_EQ(dos::CloseFile(handle), 0);
}

TEST_F(Files, HandlesAreTheHostsDescriptors) {
    uint16_t handle;
    ASSERT_EQ(dos::CreateFile(Dos("b.txt").c_str(), 0, handle), 0);
    // The host's own write gets the DOS handle unchanged, which works only if the handle's number
    // is the descriptor's number.
    ASSERT_EQ(write(handle, "xyz", 3), 3);
    ASSERT_EQ(dos::CloseFile(handle), 0);
    EXPECT_EQ(support::ReadFile(scratch_ / "b.txt"), "xyz");
    EXPECT_EQ(fcntl(handle, F_GETFD), -1);  // closed for real
}

TEST_F(Files, CreateTruncatesAndWriteOfNothingCutsAtThePosition) {
    support::WriteFile(scratch_ / "c.txt", "old contents");
    uint16_t handle, done;
    ASSERT_EQ(dos::CreateFile(Dos("c.txt").c_str(), 0, handle), 0);
    // Checked before anything is written, so the empty file is the work of CreateFile itself.
    EXPECT_EQ(support::ReadFile(scratch_ / "c.txt"), "");
    ASSERT_EQ(dos::WriteFile(handle, "0123456789", 10, done), 0);
    uint32_t position;
    ASSERT_EQ(dos::SeekFile(handle, dos::SeekFromStart, 4, position), 0);
    // A count of 0 sets the file's length to the current position: ten digits, cut at 4, leave
    // "0123". A host write of no bytes would leave all ten.
    ASSERT_EQ(dos::WriteFile(handle, "", 0, done), 0);
    dos::CloseFile(handle);
    EXPECT_EQ(support::ReadFile(scratch_ / "c.txt"), "0123");
}

TEST_F(Files, OpenForWritingAndAppending) {
    support::WriteFile(scratch_ / "d.txt", "abc");
    uint16_t handle, done;
    ASSERT_EQ(dos::OpenFile(Dos("d.txt").c_str(), dos::AccessReadWrite, handle), 0);
    uint32_t position;
    ASSERT_EQ(dos::SeekFile(handle, dos::SeekFromEnd, 0, position), 0);
    ASSERT_EQ(dos::WriteFile(handle, "def", 3, done), 0);
    // The offset is signed: "abc" plus "def" puts the position at 6, and -2 moves it to 4.
    ASSERT_EQ(dos::SeekFile(handle, dos::SeekFromCurrent, -2, position), 0);
    EXPECT_EQ(position, 4u);
    dos::CloseFile(handle);
    EXPECT_EQ(support::ReadFile(scratch_ / "d.txt"), "abcdef");
}

TEST_F(Files, OpenErrors) {
    uint16_t handle;
    mkdir((scratch_ / "dir").c_str(), 0777);
    EXPECT_EQ(dos::OpenFile(Dos("missing.txt").c_str(), dos::AccessRead, handle), dos::ErrorFileNotFound);
    // The host reports ENOENT both for a missing file and for a missing directory on the way to
    // it, so the two DOS errors need a distinction that errno alone does not give. "nodir" is
    // never created.
    EXPECT_EQ(dos::OpenFile(Dos("nodir/x.txt").c_str(), dos::AccessRead, handle), dos::ErrorPathNotFound);
    // A host open of a directory for reading succeeds, so this refusal cannot simply be passed on
    // from the host.
    EXPECT_EQ(dos::OpenFile(Dos("dir").c_str(), dos::AccessRead, handle), dos::ErrorAccessDenied);
    EXPECT_EQ(dos::OpenFile(Dos("dir").c_str(), dos::AccessWrite, handle), dos::ErrorAccessDenied);
    EXPECT_EQ(dos::OpenFile("D:\\x.txt", dos::AccessRead, handle), dos::ErrorInvalidDrive);
    support::WriteFile(scratch_ / "e.txt", "e");
    // The file exists and is writable, so the error can only come from the access value 3.
    EXPECT_EQ(dos::OpenFile(Dos("e.txt").c_str(), 3, handle), dos::ErrorInvalidAccess);
    EXPECT_EQ(dos::CreateFile(Dos("nodir/x.txt").c_str(), 0, handle), dos::ErrorPathNotFound);
    EXPECT_EQ(dos::CreateFile(Dos("dir").c_str(), 0, handle), dos::ErrorAccessDenied);
}

TEST_F(Files, CreateNewFileMakesOnlyNewFiles) {
    uint16_t handle;
    ASSERT_EQ(dos::CreateNewFile(Dos("new.tmp").c_str(), 0, handle), 0);
    dos::CloseFile(handle);
    EXPECT_TRUE(support::FileExists(scratch_ / "new.tmp"));

    support::WriteFile(scratch_ / "old.txt", "keep");
    EXPECT_EQ(dos::CreateNewFile(Dos("old.txt").c_str(), 0, handle), dos::ErrorFileExists);
    // The contents show that the refused call did not truncate the file before it failed.
    EXPECT_EQ(support::ReadFile(scratch_ / "old.txt"), "keep");
}

TEST_F(Files, CreateNewFileNeverFollowsALink) {
    uint16_t handle;
    // A link to a file that does not exist yet: the file must not appear.
    ASSERT_EQ(symlink((scratch_ / "victim").c_str(), (scratch_ / "planted").c_str()), 0);
    // A dangling link already counts as an existing name. Had the link been followed, the create
    // would have succeeded and made "victim".
    EXPECT_EQ(dos::CreateNewFile(Dos("planted").c_str(), 0, handle), dos::ErrorFileExists);
    EXPECT_FALSE(support::FileExists(scratch_ / "victim"));
    // A link to an existing file: the file must stay as it is.
    support::WriteFile(scratch_ / "precious", "data");
    ASSERT_EQ(symlink((scratch_ / "precious").c_str(), (scratch_ / "planted2").c_str()), 0);
    EXPECT_EQ(dos::CreateNewFile(Dos("planted2").c_str(), 0, handle), dos::ErrorFileExists);
    EXPECT_EQ(support::ReadFile(scratch_ / "precious"), "data");
}

TEST_F(Files, RenameNeverReplaces) {
    support::WriteFile(scratch_ / "from.txt", "from");
    support::WriteFile(scratch_ / "to.txt", "to");
    // The host's rename replaces an existing target without complaint, so a plain call to it would
    // lose "to". Both files are read afterwards because the refusal must leave each of them as it
    // was.
    EXPECT_EQ(dos::RenameFile(Dos("from.txt").c_str(), Dos("to.txt").c_str()), dos::ErrorAccessDenied);
    EXPECT_EQ(support::ReadFile(scratch_ / "from.txt"), "from");
    EXPECT_EQ(support::ReadFile(scratch_ / "to.txt"), "to");

    EXPECT_EQ(dos::RenameFile(Dos("from.txt").c_str(), Dos("new.txt").c_str()), 0);
    EXPECT_FALSE(support::FileExists(scratch_ / "from.txt"));
    EXPECT_EQ(support::ReadFile(scratch_ / "new.txt"), "from");
}

TEST_F(Files, RenameErrors) {
    support::WriteFile(scratch_ / "x.txt", "x");
    EXPECT_EQ(dos::RenameFile(Dos("missing").c_str(), Dos("y").c_str()), dos::ErrorFileNotFound);
    // A missing directory gives the path error on either side, the old name's or the new one's;
    // only a missing last part of the old name gives the file error.
    EXPECT_EQ(dos::RenameFile(Dos("nodir/a").c_str(), Dos("y").c_str()), dos::ErrorPathNotFound);
    EXPECT_EQ(dos::RenameFile(Dos("x.txt").c_str(), Dos("nodir/y").c_str()), dos::ErrorPathNotFound);
    EXPECT_EQ(dos::RenameFile(Dos("x.txt").c_str(), "D:\\y"), dos::ErrorInvalidDrive);
    EXPECT_TRUE(support::FileExists(scratch_ / "x.txt"));
}

TEST_F(Files, DeleteAndItsErrors) {
    support::WriteFile(scratch_ / "gone.txt", "x");
    EXPECT_EQ(dos::DeleteFile(Dos("gone.txt").c_str()), 0);
    EXPECT_FALSE(support::FileExists(scratch_ / "gone.txt"));
    // The same name again: the first delete succeeded, so the directory is still there and only
    // the file is missing.
    EXPECT_EQ(dos::DeleteFile(Dos("gone.txt").c_str()), dos::ErrorFileNotFound);
    EXPECT_EQ(dos::DeleteFile(Dos("nodir/gone.txt").c_str()), dos::ErrorPathNotFound);
    mkdir((scratch_ / "dir").c_str(), 0777);
    EXPECT_EQ(dos::DeleteFile(Dos("dir").c_str()), dos::ErrorAccessDenied);
}

// DOS refuses to change a read-only file, whoever runs the program (root's
// host permissions would allow it); renaming it is no change to its data.
TEST_F(Files, ReadOnlyFilesAreNotChanged) {
    support::WriteFile(scratch_ / "ro.txt", "keep");
    // Mode 0444 takes away every write permission bit, which is how the host file becomes
    // read-only for DOS.
    ASSERT_EQ(chmod((scratch_ / "ro.txt").c_str(), 0444), 0);
    uint16_t handle;
    ASSERT_EQ(dos::OpenFile(Dos("ro.txt").c_str(), dos::AccessRead, handle), 0);
    dos::CloseFile(handle);
    EXPECT_EQ(dos::OpenFile(Dos("ro.txt").c_str(), dos::AccessWrite, handle), dos::ErrorAccessDenied);
    EXPECT_EQ(dos::OpenFile(Dos("ro.txt").c_str(), dos::AccessReadWrite, handle), dos::ErrorAccessDenied);
    EXPECT_EQ(dos::CreateFile(Dos("ro.txt").c_str(), 0, handle), dos::ErrorAccessDenied);
    EXPECT_EQ(dos::DeleteFile(Dos("ro.txt").c_str()), dos::ErrorAccessDenied);
    // Read after all four refusals, so a create that truncated before failing would show up here.
    EXPECT_EQ(support::ReadFile(scratch_ / "ro.txt"), "keep");

    EXPECT_EQ(dos::RenameFile(Dos("ro.txt").c_str(), Dos("moved.txt").c_str()), 0);
    EXPECT_EQ(support::ReadFile(scratch_ / "moved.txt"), "keep");
}

// A file created read-only is open for writing all the same, as DOS gives it.
TEST_F(Files, CreatingAReadOnlyFileGivesAWritableHandle) {
    uint16_t handle, done;
    ASSERT_EQ(dos::CreateFile(Dos("new.txt").c_str(), dos::AttrReadOnly, handle), 0);
    EXPECT_EQ(dos::WriteFile(handle, "data", 4, done), 0);
    EXPECT_EQ(done, 4);
    dos::CloseFile(handle);
    EXPECT_EQ(support::ReadFile(scratch_ / "new.txt"), "data");
    // The refused delete shows that the file did become read-only, although the handle from its
    // creation could still write.
    EXPECT_EQ(dos::DeleteFile(Dos("new.txt").c_str()), dos::ErrorAccessDenied);
}

TEST_F(Files, StandardHandlesStayOpen) {
    for (uint16_t handle = 0; handle <= 4; ++handle) {
        // Closing a standard handle reports success but must leave the descriptor open. The test
        // process shares these descriptors, so really closing 1 would also cut off its own output.
        EXPECT_EQ(dos::CloseFile(handle), 0);
        EXPECT_NE(fcntl(handle, F_GETFD), -1) << handle;
    }
    EXPECT_EQ(dos::CloseFile(900), dos::ErrorInvalidHandle);
    uint16_t done;
    char byte;
    EXPECT_EQ(dos::ReadFile(900, &byte, 1, done), dos::ErrorInvalidHandle);
    EXPECT_EQ(dos::WriteFile(900, "x", 1, done), dos::ErrorInvalidHandle);
}

// DOS opens handles 0 to 4 for every program, so a file a tool opens never
// takes their number, not even when the host started the tool with its
// standard handles closed: its output or input would then be that file.
TEST_F(Files, FilesNeverTakeAStandardHandleTheHostLeftClosed) {
    std::string trace = scratch_ / "trace";
    support::RunOptions options;
    // The tool runs as a separate process and leaves its DOS calls in this file, which is parsed
    // once the tool has ended.
    options.Env = {"PC_TRACE=" + trace};
    options.Unset = {"COMSPEC", "TEMP", "TMP", "PC_4DOS"};
    options.Cwd = scratch_.Path();
    // The tool reads its message database and its capture's file.
    support::Run("/bin/sh", {"-c", "exec \"$0\" :C 'echo one' <&- >&- 2>&-", support::ToolPath("parseprobe")},
                 options);
    std::istringstream lines(support::ReadFile(trace));
    int reads = 0;
    for (std::string line; std::getline(lines, line);) {
        // Function 3Fh of interrupt 21h is DOS's read, with the handle in BX. Finding the prefix
        // at position 0 keeps only lines that begin with it.
        if (line.rfind("int21 ah=3f bx=", 0) != 0) continue;
        ++reads;
        // The prefix is 15 characters long, so the four hexadecimal digits of BX start at index
        // 15: "0005" gives 5 and passes, "0000" would be standard input and fails.
        EXPECT_GT(std::stoi(line.substr(15, 4), nullptr, 16), 4) << line;
    }
    // Without this check an empty trace, or one with no reads in it, would pass unnoticed.
    EXPECT_GT(reads, 0);
}

TEST_F(Files, ReadGathersAPipeUpToTheCount) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    ASSERT_EQ(write(pipeFds[1], "ab", 2), 2);
    ASSERT_EQ(write(pipeFds[1], "cd", 2), 2);
    // The second read asks for 16 bytes when only one is left. With the write end closed it meets
    // the end of the pipe and returns, instead of waiting for more.
    close(pipeFds[1]);
    char buffer[16];
    uint16_t done;
    // Three bytes span the two writes: "ab" and the "c" of "cd". The "d" must stay in the pipe for
    // the next read.
    ASSERT_EQ(dos::ReadFile(pipeFds[0], buffer, 3, done), 0);
    EXPECT_EQ(std::string(buffer, done), "abc");
    ASSERT_EQ(dos::ReadFile(pipeFds[0], buffer, sizeof buffer, done), 0);
    EXPECT_EQ(std::string(buffer, done), "d");
    close(pipeFds[0]);
}

TEST_F(Files, CreateDirectory) {
    EXPECT_EQ(dos::CreateDirectory(Dos("made").c_str()), 0);
    struct stat info;
    ASSERT_EQ(stat((scratch_ / "made").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // An existing directory gives access denied here, not the ErrorFileExists that CreateNewFile
    // returns for an existing name.
    EXPECT_EQ(dos::CreateDirectory(Dos("made").c_str()), dos::ErrorAccessDenied);
    EXPECT_EQ(dos::CreateDirectory(Dos("nodir/made").c_str()), dos::ErrorPathNotFound);
    EXPECT_EQ(dos::CreateDirectory("D:\\made"), dos::ErrorInvalidDrive);
}

}  // namespace

// Three kinds of handle are told apart: a regular file lacks the character bit, a device that is
// no terminal has that bit alone, and a terminal adds both console bits.
TEST_F(Files, DeviceInformationTellsTheConsoleFromFilesAndOtherDevices) {
    uint16_t information;
    uint16_t handle;
    ASSERT_EQ(dos::CreateFile(Dos("a.txt").c_str(), 0, handle), 0);
    ASSERT_EQ(dos::DeviceInformation(handle, information), 0);
    EXPECT_EQ(information & dos::DeviceIsCharacter, 0);
    dos::CloseFile(handle);

    int null = open("/dev/null", O_RDWR);
    ASSERT_GE(null, 0);
    ASSERT_EQ(dos::DeviceInformation(static_cast<uint16_t>(null), information), 0);
    // The whole word is compared, so a console bit set for the null device would fail the test
    // too.
    EXPECT_EQ(information, dos::DeviceIsCharacter);

    // A pseudo-terminal supplies a real terminal even when the tests run without one. O_NOCTTY
    // keeps it from becoming the process's controlling terminal, and grantpt and unlockpt must
    // come before the other end is opened.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(dos::DeviceInformation(static_cast<uint16_t>(terminal), information), 0);
    EXPECT_EQ(information, dos::DeviceIsCharacter | dos::DeviceConsoleInput | dos::DeviceConsoleOutput);
    close(terminal);
    close(master);

    // The same descriptor is asked before and after its close, so the error that follows comes
    // from the close alone. Nothing is opened in between that could take over the number.
    EXPECT_EQ(dos::DeviceInformation(static_cast<uint16_t>(null), information), 0);
    close(null);
    EXPECT_EQ(dos::DeviceInformation(static_cast<uint16_t>(null), information), dos::ErrorInvalidHandle);
}
