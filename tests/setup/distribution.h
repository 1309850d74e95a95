// Test support for setup: a fresh copy of the built distribution in a
// scratch directory, setup run in it as a user runs it (answers piped in, a
// controlled environment), and what the run left behind.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run.h"

namespace setup_test {

namespace fs = std::filesystem;

// The distribution the build made, beside the product's bin directory.
inline fs::path BuiltDistribution() { return fs::path(TOOLS_BIN_DIR).parent_path() / "dist"; }

// The answers, one line each.
inline std::string Lines(const std::vector<std::string>& answers) {
    std::string text;
    for (const std::string& answer : answers) text += answer + "\n";
    return text;
}

inline int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

inline std::string DosForm(const fs::path& path) {
    std::string dos = "C:" + path.string();
    for (char& c : dos)
        if (c == '/') c = '\\';
    return dos;
}

class Distribution {
public:
    Distribution() { fs::copy(BuiltDistribution(), root_, fs::copy_options::recursive); }

    const fs::path& Root() const { return root_; }
    fs::path operator/(const std::string& name) const { return root_ / name; }
    // A place outside the distribution, for targets.
    fs::path Outside(const std::string& name) const { return fs::path(scratch_.Path()) / name; }

    // setup from the distribution's bin (or another program path), started in
    // the distribution's root; its messages with plain line ends.
    support::RunResult Setup(const std::vector<std::string>& args, const std::string& answers = "",
                             const std::vector<std::string>& env = {}, const std::string& program = "") {
        support::RunOptions options;
        options.Cwd = root_.string();
        options.Stdin = answers;
        options.Unset = {"COMSPEC", "PC_4DOS", "TMP"};
        options.Env = {"PATH=/usr/bin:/bin", "TEMP=" + scratch_.Path()};
        options.Env.insert(options.Env.end(), env.begin(), env.end());
        support::RunResult result =
            support::Run(program.empty() ? (root_ / "bin/setup").string() : program, args, options);
        // Messages end their lines as DOS text does; compared as plain lines.
        std::erase(result.Err, '\r');
        return result;
    }

    // A shell command in the distribution's root under a file-size limit of
    // `blocks` (of 512 bytes): every larger write fails, as on a full disk.
    support::RunResult Limited(int blocks, const std::string& command) {
        support::RunOptions options;
        options.Cwd = root_.string();
        options.Unset = {"COMSPEC", "PC_4DOS", "TMP"};
        options.Env = {"PATH=/usr/bin:/bin", "TEMP=" + scratch_.Path()};
        support::RunResult result = support::Run(
            "/bin/sh", {"-c", "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; " + command}, options);
        std::erase(result.Err, '\r');
        return result;
    }

    // The names of the files in a directory.
    static std::vector<std::string> Files(const fs::path& directory) {
        std::vector<std::string> names;
        if (!fs::is_directory(directory)) return names;
        for (const auto& entry : fs::directory_iterator(directory))
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    support::ScratchDir scratch_;
    fs::path root_ = fs::path(scratch_.Path()) / "dist";
};

}  // namespace setup_test
