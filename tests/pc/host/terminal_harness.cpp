// Test support for the host terminal: bodies run in child processes, on
// redirected handles or on a pseudo-terminal driven by the test.
#include "terminal_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace hostterm {
namespace {

constexpr int DeadlineMs = 10000;

// Runs the body in the child, sends its result down the pipe and leaves
// without the parent's exit handlers.
[[noreturn]] void FinishChild(const std::function<std::string()>& body, int resultFd, const std::string& trace) {
    if (!trace.empty()) setenv("PC_TRACE", trace.c_str(), 1);
    std::string result = body();
    size_t done = 0;
    while (done < result.size()) {
        ssize_t n = write(resultFd, result.data() + done, result.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    _exit(0);
}

// Reads from the fds until the child has exited and both are drained (the
// pty's master reads EIO once no process holds the terminal); the pty's
// output goes through the hook, which may answer it.
ChildRun Collect(pid_t pid, int resultFd, int ptyFd, const std::function<void(ChildRun&)>& onOutput) {
    ChildRun run;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DeadlineMs);
    bool resultOpen = true, ptyOpen = ptyFd >= 0;
    while (resultOpen || ptyOpen) {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) break;
        pollfd fds[2] = {{resultFd, POLLIN, 0}, {ptyFd, POLLIN, 0}};
        if (!resultOpen) fds[0].fd = -1;
        if (!ptyOpen) fds[1].fd = -1;
        if (poll(fds, 2, left) <= 0) continue;
        char bytes[4096];
        if (fds[0].revents) {
            ssize_t n = read(resultFd, bytes, sizeof bytes);
            if (n > 0) run.Result.append(bytes, static_cast<size_t>(n));
            else resultOpen = false;
        }
        if (fds[1].revents) {
            ssize_t n = read(ptyFd, bytes, sizeof bytes);
            if (n > 0) {
                run.Terminal.append(bytes, static_cast<size_t>(n));
                onOutput(run);
            } else {
                ptyOpen = false;  // EIO: the child and all its copies of the terminal are gone
            }
        }
    }
    if (resultOpen || ptyOpen) kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
    bool inTime = !resultOpen && !ptyOpen;
    if (inTime && WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
    run.Finished = run.ExitCode == 0;
    return run;
}

// The pseudo-terminal's two sides share one set of modes, so the master sees
// the moment the tool switches the line discipline.
void WaitForLineInput(int master) {
    for (int tries = 0; tries < 2000; ++tries) {
        termios modes;
        // The line is read with the keys raw (a terminal that positions
        // its cursor) or with the terminal's editing and the suspend key off
        // (a plain stream).
        if (tcgetattr(master, &modes) != 0 || !(modes.c_lflag & ICANON) || modes.c_cc[VSUSP] == _POSIX_VDISABLE)
            return;
        usleep(1000);
    }
}

}  // namespace

ChildRun RunDetached(const std::function<std::string()>& body, const std::string& input, const std::string& trace) {
    int result[2], in[2];
    if (pipe(result) || pipe(in)) return {};
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(in[0], 0);
        dup2(null, 1);
        dup2(null, 2);
        close(null);
        close(in[0]);
        close(in[1]);
        close(result[0]);
        FinishChild(body, result[1], trace);
    }
    close(in[0]);
    close(result[1]);
    signal(SIGPIPE, SIG_IGN);
    // Small inputs fit the pipe at once.
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
    }
    close(in[1]);
    ChildRun run = Collect(pid, result[0], -1, [](ChildRun&) {});
    close(result[0]);
    return run;
}

ChildRun RunOnPty(const std::function<std::string()>& body, const PtyOptions& options) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) || unlockpt(master)) return {};
    winsize size = {};
    size.ws_col = static_cast<unsigned short>(options.Columns);
    size.ws_row = static_cast<unsigned short>(options.Rows);
    ioctl(master, TIOCSWINSZ, &size);
    // Opened before the fork, so that the terminal is held from the start:
    // the master reads EIO only once the child has let go of it.
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    int result[2];
    if (slave < 0 || pipe(result)) return {};
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        // A terminal that positions its cursor, whatever the tests run under.
        setenv("TERM", "xterm", 1);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        if (slave > 2) close(slave);
        close(master);
        close(result[0]);
        FinishChild(body, result[1], options.Trace);
    }
    close(slave);
    close(result[1]);
    size_t answered = 0;  // output scanned for cursor report requests
    size_t step = 0, stepFrom = 0;
    ChildRun run = Collect(pid, result[0], master, [&](ChildRun& run) {
        size_t at;
        while ((at = run.Terminal.find("\033[6n", answered)) != std::string::npos) {
            answered = at + 4;
            if (!options.CursorReply.empty() &&
                write(master, options.CursorReply.data(), options.CursorReply.size()) < 0) {
            }
        }
        while (step < options.Steps.size()) {
            size_t found = run.Terminal.find(options.Steps[step].After, stepFrom);
            if (found == std::string::npos) break;
            stepFrom = found + options.Steps[step].After.size();
            if (options.Steps[step].AtLineInput) WaitForLineInput(master);
            const std::string& send = options.Steps[step].Send;
            if (write(master, send.data(), send.size()) < 0) {
            }
            ++step;
        }
    });
    close(result[0]);
    close(master);
    return run;
}

void TellTerminal(const std::string& text) {
    if (write(1, text.data(), text.size()) < 0) {
    }
}

std::vector<std::string> TraceLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) lines.push_back(line);
    return lines;
}

}  // namespace hostterm
