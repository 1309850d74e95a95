// Test support for fault runs: a tool run once per heap size (PC_HEAP) from
// nothing to the whole arena, and the two sound ends of such a run - the
// usual run, or the out-of-memory message with exit code 1 - so that no size
// crashes a tool, hangs it or ends it any other way.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.h"

namespace support {

// Every size up to 2 KB in steps of 64 (odd ones among them), then doubling
// up to the arena's 64000 bytes.
inline std::vector<int> HeapSizes() {
    std::vector<int> sizes = {0, 1, 7, 9};
    for (int size = 64; size <= 2048; size += 64) sizes.push_back(size + (size / 64) % 3);
    for (int size = 4096; size < 64000; size *= 2) sizes.push_back(size);
    sizes.push_back(64000);
    return sizes;
}

// Checks one run at a heap size against the run with the whole heap.
inline ::testing::AssertionResult EndedSoundly(const RunResult& run, const RunResult& usual,
                                                const std::string& outOfMemory) {
    if (run.ExitCode == usual.ExitCode && run.Out == usual.Out && run.Err == usual.Err)
        return ::testing::AssertionSuccess();
    if (run.ExitCode == 1 && (run.Out + run.Err).find(outOfMemory) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "exit code " << run.ExitCode << ", out \"" << run.Out << "\", err \""
                                         << run.Err << "\"";
}

// Runs the program at every heap size; each run must end soundly. Returns
// how many ran out of memory.
inline int SweepHeapSizes(const std::string& program, const std::vector<std::string>& args, RunOptions options,
                          const std::string& outOfMemory) {
    RunResult usual = Run(program, args, options);
    int outOfMemoryEnds = 0;
    for (int size : HeapSizes()) {
        RunOptions sized = options;
        sized.Env.push_back("PC_HEAP=" + std::to_string(size));
        RunResult run = Run(program, args, sized);
        EXPECT_TRUE(EndedSoundly(run, usual, outOfMemory)) << program << " with PC_HEAP=" << size;
        outOfMemoryEnds += run.ExitCode == 1 && run.ExitCode != usual.ExitCode;
    }
    return outOfMemoryEnds;
}

}  // namespace support
