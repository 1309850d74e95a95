// Test support: running a built tool or a shell command line as a user would
// (arguments, environment, working directory, standard input from a string,
// output captured through pipes), scratch directories, whole-file reads and
// writes, the temporary files a run left, and a terminal under tmux for tests
// where the screen matters.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace support {

struct RunResult {
    int ExitCode = -1;  // the exit status, or 128 + signal
    std::string Out;
    std::string Err;
};

// The locale of every test process (LANG, with LC_ALL, LC_TIME, LC_MESSAGES
// and LANGUAGE removed), and so of every tool it runs unless the test sets
// its own: the tools take the country and the language from it when COUNTRY
// is not set, so no test depends on the locale of the machine it runs on. C
// names no country (DOS's default, country 1) and no language (English).
constexpr const char* PinnedLocale = "C.UTF-8";

struct RunOptions {
    std::vector<std::string> Env;  // NAME=VALUE added to (or replacing in) the environment
    std::vector<std::string> Unset;  // names removed from the environment
    std::string Cwd;               // empty: the current directory
    std::string Stdin;             // fed through a pipe
    // An empty standard input that stays open until the program's output
    // ends, instead of one that ends at once: a program that forwards its
    // input's end (script sends the terminal's end-of-file key) then
    // forwards nothing at all.
    bool HoldStdinOpen = false;
};

// The path of a built tool or data file in the product's directory, or else
// of a test program in the test programs' directory (which holds the
// databases and the command interpreter beside them, as the product's does).
std::string ToolPath(const std::string& name);
RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& options = {});
RunResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                  const RunOptions& options = {});
// A shell command line run in `cwd`, with PATH=/usr/bin:/bin added to `env`:
// what a user's shell would do, without the tools of the test's own PATH.
RunResult RunShell(const std::string& command, const std::string& cwd, std::vector<std::string> env = {});

// Runs the program, which stops itself once (PC_RAISE with SIGSTOP at a
// named moment, in the options' environment); `whilePaused` runs while it is
// stopped, then it goes on to its end. Standard input is empty. ExitCode is
// -2 when the program ended without stopping.
RunResult RunWithPause(const std::string& program, const std::vector<std::string>& args,
                       const RunOptions& options, const std::function<void()>& whilePaused);

// A fresh directory, removed with everything in it when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void WriteFile(const std::string& path, const std::string& content);
// Puts prettify into `bin/` of a scratch directory as an installation holds
// it, beside the English database and with `wordList` as its prettify.ini;
// gives the tool's path.
std::string InstallPrettify(const ScratchDir& scratch, const std::string& wordList);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// The temporary files (*.TMP) left in a directory, by name; with `wholeTree`
// those in the directories below it too.
std::vector<std::string> TempFiles(const std::string& directory, bool wholeTree = false);

// A tmux session of its own (private socket) running one command in a
// terminal of the given size.
class Terminal {
public:
    Terminal(const std::string& command, int columns = 80, int rows = 25,
             const std::vector<std::string>& env = {});
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void SendKeys(const std::string& keys);        // tmux key names, e.g. "Space", "Escape", "C-c"
    void Type(const std::string& text);            // literal text
    // As a user resizes the window; returns once the terminal has the size.
    void Resize(int columns, int rows);
    std::vector<std::string> Screen() const;       // one string per row, trailing blanks kept off
    std::vector<std::string> History() const;      // the rows scrolled off the top, then the screen
    // Waits up to the timeout until some row holds the text; false on time-out.
    bool WaitFor(const std::string& text, int milliseconds = 5000) const;
    // Waits until the command has ended; its exit code, or -1 on time-out.
    int WaitExit(int milliseconds = 5000) const;

private:
    std::string tmux(const std::string& args) const;
    std::vector<std::string> Rows(const std::string& capture) const;
    std::string socket_;
    std::string statusFile_;
};

}  // namespace support
