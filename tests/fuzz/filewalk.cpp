// Fuzz target: the walk over the files of one argument, over generated trees
// on the memory disk. Input, split at NUL bytes: the argument; the
// command-line filters (:X, :A, :D, :T, :S); then the tree, one file path a
// part ("!" first: read-only). Every file walked must be a file of the tree,
// walked once, in name order within its directory, matching its pattern;
// for a wildcard the files must be exactly those the file list finds for it;
// the walk gives back the heap it takes and leaves no file open.
#include <stddef.h>
#include <stdint.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "cmdline/filelist.h"
#include "cmdline/filewalk.h"
#include "cmdline/filters.h"
#include "cmdline/options.h"
#include "cmdline/parser.h"
#include "cmdline/wildcard.h"
#include "frame/text.h"
#include "support/check.h"
#include "support/harness.h"
#include "support/memorydisk.h"
#include "support/results.h"

namespace {

const char SourcePatterns[] = "*.PAS *.PP *.INC";

struct Walk {
    uint8_t Tail[128];
    String<PathCapacity(79)> Argument;
    uint8_t FilterCode;
    std::vector<std::string>* Walked;
    std::vector<std::string>* Listed;
};

const OptionSpec NoOptions[] = {OptionRow("HELP", "", '?', 0)};

void Run(void* context) {
    Walk& walk = *static_cast<Walk*>(context);
    walk.FilterCode = ParseOptionsInTail(walk.Tail, NoOptions, sizeof NoOptions);
    StartFileWalk(walk.Argument, nullptr, SourcePatterns, 0x21);
    LineString name;
    while (NextWalkFile(name)) walk.Walked->push_back(std::string(name.Chars(), name.Length()));
    String<PathCapacity(79)> path;
    CopyString(path, walk.Argument);
    CollapseBackslashes(path);
    FileEntry* list = BuildFileList(path, 0x21, nullptr, false, SortNone);
    while (list) {
        walk.Listed->push_back(std::string(list->Path.Chars(), list->Path.Length()) +
                               std::string(list->Found.Name.Chars(), list->Found.Name.Length()));
        list = FreeFileEntry(list);
    }
}

std::string Directory(const std::string& full) {
    size_t slash = full.find_last_of("\\:");
    return slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = harness::Parts(data, size, 40);
    if (parts[0].empty() || parts[0].size() > 79) return 0;
    memorydisk::Clear();
    std::set<std::string> files, directories;
    memorydisk::PutTree(parts, 2, 100, files, directories);

    std::vector<std::string> walked, listed;
    Walk walk = {};
    walk.Walked = &walked;
    walk.Listed = &listed;
    std::string argument = parts[0];
    for (char& c : argument)
        if (c == '/') c = '\\';
    CopyString(walk.Argument, Text(argument.data(), static_cast<uint8_t>(argument.size())));
    harness::CommandTail(walk.Tail, parts[1]);

    int end = harness::Run(Run, &walk);
    if (end != harness::NoExit) {
        Require(end == 1, "an end with code " + std::to_string(end));
        ResetOptionResults();
        return 0;
    }
    Require(memorydisk::OpenHandles() == 0, "a file was left open");

    // Each file once, a file of the tree, in name order within a directory.
    std::set<std::string> seen;
    std::map<std::string, std::string> lastIn;
    for (const std::string& full : walked) {
        Require(seen.insert(full).second, full + " walked twice");
        Require(files.count(memorydisk::Normalized(full)) != 0, full + " is not a file of the tree");
        std::string directory = Directory(full);
        std::string name = full.substr(directory.size());
        auto last = lastIn.find(directory);
        Require(last == lastIn.end() || last->second < name, full + " out of order");
        lastIn[directory] = name;
    }
    // A directory's tree: every file matches a source pattern. A wildcard
    // or a file: exactly the files the file list finds for it.
    std::string collapsed;
    for (char c : argument)
        if (c != '\\' || collapsed.empty() || collapsed.back() != '\\') collapsed += c;
    // Only a drive's colon ends a component: elsewhere a colon is a character
    // of the name, which the walk takes as it takes the file list.
    size_t slash = collapsed.find_last_of('\\');
    if (slash == std::string::npos && collapsed.size() >= 2 && collapsed[1] == ':') slash = 1;
    std::string last = slash == std::string::npos ? collapsed : collapsed.substr(slash + 1);
    bool tree = last.empty() || last == "." || last == ".." ||
                (collapsed.find_first_of("*?[") == std::string::npos &&
                 directories.count(memorydisk::Normalized(collapsed)) != 0);
    if (tree) {
        for (const std::string& full : walked) {
            std::string name = full.substr(Directory(full).size());
            Text n(name.data(), static_cast<uint8_t>(name.size()));
            Require(MatchWildcard(n, "*.PAS") || MatchWildcard(n, "*.PP") || MatchWildcard(n, "*.INC"),
                    full + " matches no source pattern");
        }
    } else {
        // The file list takes :X for file names alone; the walk enters no
        // directory that it excludes.
        std::vector<std::string> kept;
        for (const std::string& full : listed)
            if (!ExcludedPath(Text(full.data(), static_cast<uint8_t>(full.size())))) kept.push_back(full);
        listed = kept;
        Require(seen == std::set<std::string>(listed.begin(), listed.end()),
                "the walk and the file list differ for " + argument + ": walked " + Joined(walked) + "; listed " + Joined(listed));
    }
    results::Release();
    Require(harness::HeapIsEmpty(), "the walk or the list lost heap blocks");
    return 0;
}
