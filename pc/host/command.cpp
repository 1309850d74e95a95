// Host backend: the command interpreter that stands in for DOS's own, a
// program of its own. Only the reading of its command line, the redirection
// of standard output and its table of built-in commands may live here.
//
// Its command line is its arguments joined with single blanks: the tools pass
// the whole DOS command tail as one argument (see dos::Execute), and a host
// shell may pass it split into words. The line reads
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
// /bin/sh -c. The exit status is the command's; 1 when the command line or
// the redirection fails, with a message on standard error.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "paths.h"

namespace {

constexpr const char* Blanks = " \t";

// A command the interpreter carries out itself, given the text after its
// name; returns the exit status.
struct BuiltIn {
    const char* Name;  // lower case; matched in any case, as DOS does
    int (*Run)(const std::string& arguments);
};

// A remark: DOS's comment command, which the host's shell lacks.
int Remark(const std::string&) { return 0; }

constexpr BuiltIn BuiltIns[] = {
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
    int flags = O_WRONLY | O_CREAT | (redirection.Append ? O_APPEND : O_TRUNC);
    int fd = open(path.c_str(), flags, 0666);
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

int Usage() {
    std::fprintf(stderr, "usage: command [//option ...] /c command [>file | >>file]\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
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
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    std::perror("command: /bin/sh");
    return 127;
}
