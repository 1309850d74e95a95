// Test support: child processes, scratch directories and tmux terminals.
#include "support/run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

// Forks a program, gathers its two output streams and turns its wait status into one exit number.
// Run pumps pipes in a poll loop, while RunWithPause sends output to temporary files so that the
// child can be stopped halfway; both hand the child to ExecTool. Terminal reaches its session
// through Capture, which runs one tmux command line at a time, and learns the command's exit code
// from a status file that the session's shell writes.
extern char** environ;

namespace support {

namespace {

// Set before any test runs, so that the tools a test starts, the tmux server
// and the tests of the country data in the process itself all see it.
[[maybe_unused]] const bool LocalePinned = [] {
    // LC_ALL and the LC_ names outrank LANG, and LANGUAGE outranks it for messages, so LANG alone
    // would not pin the locale.
    unsetenv("LC_ALL");
    unsetenv("LC_TIME");
    unsetenv("LC_MESSAGES");
    unsetenv("LANGUAGE");
    return setenv("LANG", PinnedLocale, 1) == 0;
}();

// In a forked child, its standard handles set: the directory and the
// environment the options give, then the program; 126 and 127 tell a
// directory or a program that could not be had.
[[noreturn]] void ExecTool(const std::string& program, const std::vector<std::string>& args,
                           const RunOptions& options) {
        // The directory changes before execv, so a relative program path is looked up from Cwd.
        // _exit keeps the child from flushing stdio buffers copied from the parent.
        if (!options.Cwd.empty() && chdir(options.Cwd.c_str()) != 0) _exit(126);
        // Removals come first, so a name in both Unset and Env ends up set.
        for (const auto& name : options.Unset) unsetenv(name.c_str());
        for (const auto& pair : options.Env) {
            // The first equals sign splits the pair: A=b=c sets A to b=c.
            auto eq = pair.find('=');
            setenv(pair.substr(0, eq).c_str(), pair.substr(eq + 1).c_str(), 1);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // execv does no PATH search and returns only on failure.
        execv(program.c_str(), argv.data());
        _exit(127);
}

}  // namespace

std::string ToolPath(const std::string& name) {
    std::string tool = std::string(TOOLS_BIN_DIR) + "/" + name;
    // Only existence is tested, so data files such as tools.ini are found too. The fallback path
    // is returned unchecked.
    if (access(tool.c_str(), F_OK) == 0) return tool;
    return std::string(TEST_PROGRAMS_DIR) + "/" + name;
}

RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& options) {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // A child that kept its copy of in[1] would never see the end of its own input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        ExecTool(program, args, options);
    }
    // The parent drops the child's ends: out[0] and err[0] report end of file only when no process
    // holds their write ends.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // Writing to a child that has stopped reading must fail with an error instead of killing the
    // test process. The setting lasts beyond this call.
    signal(SIGPIPE, SIG_IGN);
    size_t written = 0;
    int held = -1;
    if (options.Stdin.empty()) {
        if (options.HoldStdinOpen) held = in[1];
        else close(in[1]);
        in[1] = -1;
    }
    RunResult result;
    // A blocking write of a large input could wait on a child that is itself waiting for its full
    // output pipe to be drained.
    fcntl(in[1] >= 0 ? in[1] : out[0], F_SETFL, O_NONBLOCK);
    bool outOpen = true, errOpen = true;
    // The loop ends when both outputs are closed, not when the child exits, so a background
    // process that inherited them prolongs it.
    while (outOpen || errOpen) {
        std::vector<pollfd> fds;
        if (outOpen) fds.push_back({out[0], POLLIN, 0});
        if (errOpen) fds.push_back({err[0], POLLIN, 0});
        if (in[1] >= 0) fds.push_back({in[1], POLLOUT, 0});
        poll(fds.data(), fds.size(), 1000);
        for (auto& p : fds) {
            if (!p.revents) continue;
            if (p.fd == in[1]) {
                // A write may take only part: after 65536 of 100000 bytes, the next starts at
                // offset 65536 with 34464 left.
                ssize_t n = write(in[1], options.Stdin.data() + written, options.Stdin.size() - written);
                if (n > 0) written += n;
                // Closing the pipe is what gives the child its end of input. A failed write also
                // ends the feeding and drops the rest.
                if (n < 0 || written == options.Stdin.size()) {
                    close(in[1]);
                    in[1] = -1;
                }
                continue;
            }
            char buf[4096];
            ssize_t n = read(p.fd, buf, sizeof buf);
            if (n <= 0) {
                (p.fd == out[0] ? outOpen : errOpen) = false;
                continue;
            }
            (p.fd == out[0] ? result.Out : result.Err).append(buf, n);
        }
    }
    if (in[1] >= 0) close(in[1]);
    // Released before waitpid, since the program may still be waiting for its input to end.
    if (held >= 0) close(held);
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by signal 9 gives 137.
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

RunResult RunWithPause(const std::string& program, const std::vector<std::string>& args,
                       const RunOptions& options, const std::function<void()>& whilePaused) {
    // mkstemp writes the final name into this array, which is then used to read and unlink the
    // file.
    char outName[] = "/tmp/suite-out-XXXXXX";
    char errName[] = "/tmp/suite-err-XXXXXX";
    int out = mkstemp(outName);
    int err = mkstemp(errName);
    RunResult result;
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out, 1);
        dup2(err, 2);
        ExecTool(program, args, options);
    }
    int status = 0;
    // WUNTRACED makes the wait return on a stop as well; without it a stopped child would block
    // the test forever.
    waitpid(pid, &status, WUNTRACED);
    bool paused = WIFSTOPPED(status);
    if (paused) {
        whilePaused();
        // The callback has returned by now, so the child cannot run during it. The second wait
        // lacks WUNTRACED and returns only at the end.
        kill(pid, SIGCONT);
        waitpid(pid, &status, 0);
    }
    result.ExitCode = !paused ? -2 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    close(out);
    close(err);
    result.Out = ReadFile(outName);
    result.Err = ReadFile(errName);
    unlink(outName);
    unlink(errName);
    return result;
}

RunResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                  const RunOptions& options) {
    return Run(ToolPath(tool), args, options);
}

RunResult RunShell(const std::string& command, const std::string& cwd, std::vector<std::string> env) {
    RunOptions options;
    options.Cwd = cwd;
    options.Env = std::move(env);
    // Added last, and ExecTool sets the pairs in order, so this PATH replaces one given in env.
    options.Env.push_back("PATH=/usr/bin:/bin");
    return Run("/bin/sh", {"-c", command}, options);
}

ScratchDir::ScratchDir() {
    char pattern[] = "/tmp/suite-test-XXXXXX";
    char* made = mkdtemp(pattern);
    path_ = made ? made : "/tmp";
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream f(path, std::ios::binary);
    f << content;
}

std::string InstallPrettify(const ScratchDir& scratch, const std::string& wordList) {
    std::filesystem::create_directory(scratch / "bin");
    std::string tool = scratch / "bin/prettify";
    // copy_file fails with an exception when the target exists, so a scratch directory takes one
    // installation.
    std::filesystem::copy_file(ToolPath("prettify"), tool);
    std::filesystem::copy_file(ToolPath("tools.ini"), scratch / "bin/tools.ini");
    WriteFile(scratch / "bin/prettify.ini", wordList);
    return tool;
}

// A file that cannot be opened gives an empty string, which WaitExit relies on while polling.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::vector<std::string> TempFiles(const std::string& directory, bool wholeTree) {
    std::vector<std::string> names;
    auto take = [&names](const std::filesystem::directory_entry& entry) {
        std::string name = entry.path().filename();
        // The match is case-sensitive and needs a character before the suffix: A.TMP counts, .TMP
        // alone does not.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".TMP") names.push_back(name);
    };
    if (wholeTree)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) take(entry);
    else
        for (const auto& entry : std::filesystem::directory_iterator(directory)) take(entry);
    return names;
}

namespace {
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        // An apostrophe closes the quoted part, is added escaped and reopens it: it's becomes
        // 'it'\''s'.
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

std::string Capture(const std::string& command) {
    std::string output;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return output;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    pclose(p);
    return output;
}
}  // namespace

Terminal::Terminal(const std::string& command, int columns, int rows,
                   const std::vector<std::string>& env) {
    static int counter = 0;
    // The process id and the counter keep terminals apart, both between test processes and within
    // one.
    socket_ = "suite-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    statusFile_ = "/tmp/" + socket_ + ".status";
    // A leftover file of the same name would make WaitExit report an old exit code at once.
    std::remove(statusFile_.c_str());
    std::string exports;
    for (const auto& e : env) exports += "export " + Quote(e) + "; ";
    // The shell records the exit code and then waits, so that the last
    // screen can still be read after the command has ended. It is bash,
    // which goes on when a Ctrl-C typed at the command's line mode was
    // handled by the command (dash would end at once, recording nothing).
    std::string script = exports + command + "; echo $? > " + statusFile_ + "; sleep 600";
    // The script is quoted twice because two shells read it: popen's removes the outer quotes, the
    // one tmux starts removes the inner.
    tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " " + Quote("bash -c " + Quote(script)));
}

Terminal::~Terminal() { tmux("kill-server"); std::remove(statusFile_.c_str()); }

std::string Terminal::tmux(const std::string& args) const {
    // An empty configuration keeps the user's tmux settings out. Errors are discarded, so a failed
    // command looks like empty output.
    return Capture("tmux -L " + socket_ + " -f /dev/null " + args + " 2>/dev/null");
}

// The keys go in unquoted, so several names separated by spaces work, but the shell interprets
// special characters.
void Terminal::SendKeys(const std::string& keys) { tmux("send-keys -t 0 " + keys); }

void Terminal::Type(const std::string& text) { tmux("send-keys -t 0 -l " + Quote(text)); }

void Terminal::Resize(int columns, int rows) {
    tmux("resize-window -t 0 -x " + std::to_string(columns) + " -y " + std::to_string(rows));
    // tmux may resize the pane's terminal a little later: done once the
    // terminal itself reports the new size.
    std::string tty = tmux("display-message -p -t 0 '#{pane_tty}'");
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    // stty prints rows first: 80 columns by 25 rows is awaited as "25 80".
    std::string wanted = std::to_string(rows) + " " + std::to_string(columns) + "\n";
    // Only the sleeps are counted, so it gives up silently after 250 rounds.
    for (int waited = 0; waited < 5000 && Capture("stty -F " + Quote(tty) + " size 2>/dev/null") != wanted;
         waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

std::vector<std::string> Terminal::Screen() const { return Rows("capture-pane -p -t 0"); }

std::vector<std::string> Terminal::History() const { return Rows("capture-pane -p -S - -t 0"); }

std::vector<std::string> Terminal::Rows(const std::string& capture) const {
    std::vector<std::string> rows;
    std::stringstream s(tmux(capture));
    std::string line;
    while (std::getline(s, line)) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // Blank rows are kept, so an index in the result remains the row number.
        rows.push_back(line);
    }
    return rows;
}

// Each row is searched alone, so text wrapped across two rows is not found. The screen is read at
// least once, even with a timeout of zero.
bool Terminal::WaitFor(const std::string& text, int milliseconds) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        for (const auto& row : Screen())
            if (row.find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

int Terminal::WaitExit(int milliseconds) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        std::string status = ReadFile(statusFile_);
        // The shell creates the file before echo fills it, so empty means not finished yet.
        if (!status.empty()) return std::atoi(status.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return -1;
}

}  // namespace support
