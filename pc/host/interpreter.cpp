// Host backend: the command interpreter that stands in for DOS's own. Only
// the reading of its command line, the redirection of standard output and
// its table of built-in commands may live here.
//
// It runs as the program `command` beside the tools, and inside any tool that
// is started again through its own image as the interpreter (see
// programs.cpp), so that it is there even when the tools' directory has moved.
// Its command line is its arguments joined with single blanks: the tools pass
// the whole DOS command tail as one argument (see dos::Execute), and a host
// shell may pass it split into words. As a tool's, the line is read in its
// DOS form (code page 437, see cp437.h), and a command given to the shell
// goes back to UTF-8; the messages and copy's list of files are DOS text, or
// UTF-8 on a terminal. The line reads
//
//     [//option ...] /c COMMAND [>TARGET | >>TARGET]
//
// Options that begin with // (//ansi=no, which the tools give a resident
// 4DOS) are accepted and change nothing. /c may be glued to the command, as in
// /cdir *.pas. A trailing > or >> sends the command's standard output to
// TARGET, a DOS path (C:\tmp\X.TMP is /tmp/X.TMP), replacing or extending the
// file; the target is the rest of the line, blanks and all, since the
// capture's file lies in the directory for temporary files, whose host name
// may hold blanks. The redirection starts at the last '>' the shell would
// read as one; a '>' between quotes or after a backslash is the command's own
// plain character. The command is one of the built-ins below, else it goes to
// /bin/sh -c, and its output, where a tool reads it rather than the terminal,
// becomes DOS text. The exit status is the command's; 1 when the command line or
// the redirection fails, with a message on standard error.
//
// The built-in `copy SOURCE DIRECTORY` copies every file that the source
// pattern matches (DOS's wildcards; a directory stands for all its files)
// into the directory, keeping each file's mode and time; both names are DOS
// paths or host paths. It is done here and not by a shell, so that no shell
// ever reads a directory name that a user typed. As DOS's, it does not
// replace a read-only file, even for root. Each file is written as a private
// temporary file in the target directory, read back through the same handle
// and compared with the source, and only then renamed over the target's
// name: a link there (someone else's, in a directory they may write) is
// replaced, never followed, and a copy that fails leaves nothing behind.
// Its status is 0 only when every matching file was copied.
#include "interpreter.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "attributes.h"
#include "cp437.h"
#include "paths.h"
#include "wildcard.h"

namespace {

constexpr const char* Blanks = " \t";

// A command the interpreter carries out itself, given the text after its
// name; returns the exit status.
struct BuiltIn {
    const char* Name;  // lower case; matched in any case, as DOS does
    int (*Run)(const std::string& arguments);
};

// What goes out on a stream is the host's text (UTF-8, LF line ends), as the
// tools write theirs, so that a log of a tool and its copies has one kind of
// line; a DOS path in it is named as the host names the file.
std::string ForStream(const std::string& dosPath) {
    std::string path;
    return HostPath(dosPath.c_str(), path) == 0 ? path : HostText(dosPath);
}

// A remark: DOS's comment command, which the host's shell lacks.
int Remark(const std::string&) { return 0; }

int Copy(const std::string& arguments);

constexpr BuiltIn BuiltIns[] = {
    {"copy", Copy},
    {"rem", Remark},
};

struct Redirection {
    std::string Target;  // DOS path; empty without redirection
    bool Append;
};

std::string TrimRight(const std::string& text) {
    size_t last = text.find_last_not_of(Blanks);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string TrimLeft(const std::string& text) {
    size_t first = text.find_first_not_of(Blanks);
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Takes a trailing >TARGET or >>TARGET off the command. The '>' is looked
// for as the shell quotes: nothing is special between single quotes; between
// double quotes and outside quotes a backslash makes the next character plain.
Redirection SplitRedirection(std::string& command) {
    size_t last = std::string::npos;
    bool append = false;  // the '>' before the last one is a plain '>' too
    char quote = 0;
    for (size_t i = 0; i < command.size(); ++i) {
        char c = command[i];
        if (c == '\\' && quote != '\'') {
            ++i;
        } else if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '>') {
            append = last != std::string::npos && last + 1 == i;
            last = i;
        }
    }
    if (last == std::string::npos) return {};
    std::string target = TrimLeft(TrimRight(command.substr(last + 1)));
    if (target.empty()) return {};
    command = TrimRight(command.substr(0, append ? last - 1 : last));
    return {target, append};
}

bool RedirectOutput(const Redirection& redirection) {
    std::string path;
    if (HostPath(redirection.Target.c_str(), path) != 0) {
        std::fprintf(stderr, "Invalid drive in the output file name\n");
        return false;
    }
    // A link is followed only when it belongs to the user, so that a link
    // planted under the name (a capture file's, in a directory others may
    // write) never steers the output into someone else's file.
    int flags = O_WRONLY | O_CREAT | (redirection.Append ? O_APPEND : O_TRUNC);
    int fd = open(path.c_str(), flags | O_NOFOLLOW, 0666);
    struct stat link;
    if (fd < 0 && errno == ELOOP && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
        link.st_uid == geteuid())
        fd = open(path.c_str(), flags, 0666);
    if (fd < 0) {
        std::fprintf(stderr, "File creation error\n");
        return false;
    }
    if (fd != STDOUT_FILENO) {
        dup2(fd, STDOUT_FILENO);
        close(fd);
    }
    return true;
}

const BuiltIn* FindBuiltIn(const std::string& command, std::string& arguments) {
    size_t end = command.find_first_of(Blanks);
    std::string name = command.substr(0, end);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const BuiltIn& builtIn : BuiltIns) {
        if (name != builtIn.Name) continue;
        arguments = end == std::string::npos ? std::string() : TrimLeft(command.substr(end));
        return &builtIn;
    }
    return nullptr;
}

// --- copy ---

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t start = text.find_first_not_of(Blanks);
    while (start != std::string::npos) {
        size_t end = text.find_first_of(Blanks, start);
        words.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        start = end == std::string::npos ? end : text.find_first_not_of(Blanks, end);
    }
    return words;
}

bool IsDirectoryPath(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteAll(int fd, const char* data, ssize_t count) {
    while (count > 0) {
        ssize_t done = write(fd, data, static_cast<size_t>(count));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data += done;
        count -= done;
    }
    return true;
}

// Reads up to `count` bytes, fewer only at the end; -1 on an error.
ssize_t ReadFull(int fd, char* data, size_t count) {
    size_t got = 0;
    while (got < count) {
        ssize_t done = read(fd, data + got, count - got);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return -1;
        if (done == 0) break;
        got += static_cast<size_t>(done);
    }
    return static_cast<ssize_t>(got);
}

// Both handles, from their starts, hold the same bytes to their ends.
bool SameBytes(int a, int b) {
    if (lseek(a, 0, SEEK_SET) != 0 || lseek(b, 0, SEEK_SET) != 0) return false;
    static char blockA[65536], blockB[65536];
    for (;;) {
        ssize_t gotA = ReadFull(a, blockA, sizeof blockA);
        ssize_t gotB = ReadFull(b, blockB, sizeof blockB);
        if (gotA < 0 || gotA != gotB) return false;
        if (gotA == 0) return true;
        if (std::memcmp(blockA, blockB, static_cast<size_t>(gotA)) != 0) return false;
    }
}

// Writes the source's bytes to the target handle; true when all went.
bool CopyBytes(int source, int target) {
    static char block[65536];
    for (;;) {
        ssize_t got = read(source, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got == 0;
        if (!WriteAll(target, block, got)) return false;
    }
}

// One file, with its mode and modification time, through a temporary file
// beside the target that takes the target's name only once it holds the
// source's bytes; one that does not is removed again.
bool CopyFile(const std::string& from, const std::string& to) {
    int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return false;
    struct stat info, existing;
    bool present = lstat(to.c_str(), &existing) == 0;
    if (fstat(source, &info) != 0 ||
        (present && existing.st_dev == info.st_dev && existing.st_ino == info.st_ino)) {
        close(source);  // onto itself a copy would replace the only copy
        return false;
    }
    // DOS's copy does not replace a read-only file, whoever runs it; root's
    // rename would. A link is a name to replace, whatever it points to.
    if (present && S_ISREG(existing.st_mode) && IsReadOnlyFile(to)) {
        close(source);
        return false;
    }
    size_t slash = to.find_last_of('/');
    std::string temporary = (slash == std::string::npos ? std::string() : to.substr(0, slash + 1)) + ".copyXXXXXX";
    int target = mkostemp(&temporary[0], O_CLOEXEC);
    if (target < 0) {
        close(source);
        return false;
    }
    bool copied = CopyBytes(source, target) && SameBytes(source, target) && fchmod(target, info.st_mode & 07777) == 0;
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    futimens(target, times);
    if (close(target) != 0) copied = false;
    close(source);
    if (copied) copied = rename(temporary.c_str(), to.c_str()) == 0;
    if (!copied) unlink(temporary.c_str());
    return copied;
}

int Copy(const std::string& arguments) {
    std::vector<std::string> words = Words(arguments);
    if (words.size() != 2) {
        std::fprintf(stderr, "Required parameter missing: copy SOURCE DIRECTORY\n");
        return 1;
    }
    std::string paths[2];
    for (size_t i = 0; i < 2; ++i) {
        if (HostPath(words[i].c_str(), paths[i]) != 0) {
            std::fprintf(stderr, "Invalid drive: %s\n", ForStream(words[i]).c_str());
            return 1;
        }
    }
    const std::string& source = paths[0];
    const std::string& target = paths[1];
    if (!IsDirectoryPath(target)) {
        std::fprintf(stderr, "Invalid directory: %s\n", ForStream(words[1]).c_str());
        return 1;
    }
    std::string directory = source, pattern = "*.*";
    if (!IsDirectoryPath(source)) {
        size_t slash = source.find_last_of('/');
        directory = slash == std::string::npos ? "." : slash == 0 ? "/" : source.substr(0, slash);
        pattern = slash == std::string::npos ? source : source.substr(slash + 1);
    }
    DIR* listing = opendir(directory.c_str());
    if (!listing) {
        std::fprintf(stderr, "File not found - %s\n", ForStream(words[0]).c_str());
        return 1;
    }
    std::string dosPattern = DosText(pattern);
    int copied = 0, failed = 0;
    while (struct dirent* entry = readdir(listing)) {
        // Hidden names (a leading dot) are no part of a copy, as on DOS.
        if (entry->d_name[0] == '.' || !NameMatches(dosPattern, DosText(entry->d_name))) continue;
        std::string from = directory + "/" + entry->d_name;
        struct stat info;
        if (stat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        std::printf("%s\n", from.c_str());
        if (CopyFile(from, target + "/" + entry->d_name)) {
            ++copied;
        } else {
            std::fprintf(stderr, "Cannot copy %s\n", from.c_str());
            ++failed;
        }
    }
    closedir(listing);
    if (copied + failed == 0) {
        std::fprintf(stderr, "File not found - %s\n", ForStream(words[0]).c_str());
        return 1;
    }
    std::printf("%9d file(s) copied\n", copied);
    return failed == 0 ? 0 : 1;
}

// --- the shell ---

// How much of the text holds whole UTF-8 characters: the bytes of one that
// the next read completes are left for it.
size_t WholeCharacters(const std::string& text) {
    size_t n = text.size();
    for (size_t back = 1; back <= 3 && back <= n; ++back) {
        auto byte = static_cast<uint8_t>(text[n - back]);
        if ((byte & 0xC0) == 0x80) continue;
        size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? n - back : n;
    }
    return n;
}

// Runs the command with the host's shell. On a terminal its output goes
// straight there; otherwise a tool reads it (the capture's file, a pipe), as
// it would a DOS command's, so it becomes DOS text on its way, the names in
// it in code page 437 as the tool's own arguments are.
int RunShell(const std::string& hostCommand) {
    if (isatty(STDOUT_FILENO)) {
        execl("/bin/sh", "sh", "-c", hostCommand.c_str(), static_cast<char*>(nullptr));
        std::perror("command: /bin/sh");
        return 127;
    }
    int output[2];
    if (pipe(output) != 0) {
        std::perror("command: pipe");
        return 127;
    }
    pid_t shell = fork();
    if (shell < 0) {
        std::perror("command: fork");
        return 127;
    }
    if (shell == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        execl("/bin/sh", "sh", "-c", hostCommand.c_str(), static_cast<char*>(nullptr));
        std::perror("command: /bin/sh");
        _exit(127);
    }
    close(output[1]);
    std::string pending;
    bool written = true;
    char block[65536];
    for (;;) {
        ssize_t got = read(output[0], block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(block, static_cast<size_t>(got));
        size_t whole = WholeCharacters(pending);
        std::string text = DosText(pending.substr(0, whole));
        // A target that takes no more: the shell's output is still read to
        // its end, so that the shell is not stopped part-way.
        written = written && WriteAll(STDOUT_FILENO, text.data(), static_cast<ssize_t>(text.size()));
        pending.erase(0, whole);
    }
    std::string rest = DosText(pending);
    written = written && WriteAll(STDOUT_FILENO, rest.data(), static_cast<ssize_t>(rest.size()));
    close(output[0]);
    int status;
    while (waitpid(shell, &status, 0) < 0)
        if (errno != EINTR) return 127;
    if (WIFSIGNALED(status)) {
        // Ended as the shell was, as when the shell runs in its place, so
        // that the tool sees a Ctrl-C as one.
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    return code == 0 && !written ? 1 : code;
}

int Usage() {
    std::fprintf(stderr, "usage: command [//option ...] /c command [>file | >>file]\n");
    return 1;
}

}  // namespace

int RunInterpreter(int argc, char** argv) {
    // Line by line, so that in a log its messages and its list keep their order.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += DosText(argv[i]);
    }
    size_t at = line.find_first_not_of(Blanks);
    while (at != std::string::npos && line.compare(at, 2, "//") == 0) {
        at = line.find_first_of(Blanks, at);
        if (at != std::string::npos) at = line.find_first_not_of(Blanks, at);
    }
    if (at == std::string::npos || line.size() < at + 2 || line[at] != '/' ||
        std::tolower(static_cast<unsigned char>(line[at + 1])) != 'c')
        return Usage();
    std::string command = TrimLeft(line.substr(at + 2));

    Redirection redirection = SplitRedirection(command);
    if (!redirection.Target.empty() && !RedirectOutput(redirection)) return 1;
    if (command.empty()) return 0;

    std::string arguments;
    if (const BuiltIn* builtIn = FindBuiltIn(command, arguments)) return builtIn->Run(arguments);
    return RunShell(HostText(command));
}
