// The trace of the console tests: PC_TRACE is set before main, so the backend
// traces from its first call on.
#include "console_fixture.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace consoletest {
namespace {

std::string TracePath() { return "/tmp/console-test-trace-" + std::to_string(getpid()); }

struct TraceSetup {
    TraceSetup() {
        std::remove(TracePath().c_str());
        setenv("PC_TRACE", TracePath().c_str(), 1);
    }
    ~TraceSetup() { std::remove(TracePath().c_str()); }
};
TraceSetup traceSetup;

std::streamoff traceRead = 0;

}  // namespace

std::vector<std::string> NewTraceLines() {
    std::vector<std::string> lines;
    std::ifstream in(TracePath());
    if (!in) return lines;
    in.seekg(traceRead);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    in.clear();
    in.seekg(0, std::ios::end);
    traceRead = in.tellg();
    return lines;
}

std::vector<std::string> NewTraceLines(const std::string& prefix) {
    std::vector<std::string> matching;
    for (const auto& line : NewTraceLines())
        if (line.rfind(prefix, 0) == 0) matching.push_back(line);
    return matching;
}

}  // namespace consoletest
