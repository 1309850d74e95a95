// Test support for the DOS backend's tests: running a piece of a test in a
// process of its own, for services whose state lives once per process (the
// trace file, termination, signals).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

// Runs body in a forked child, which exits with body's result; returns the
// exit status, or 128 + the signal that ended the child.
inline int InChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
