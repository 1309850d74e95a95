// Fuzz target: the file list over generated trees on the memory disk. Input,
// split at NUL bytes: the attribute mask, a flag byte (bit 0: directories as
// written) and the sort key, then the path; the command-line filters (:X,
// :A, :D, :T, :S); then the tree, one file path a part ("!" first: read-only).
// Every entry must be a file or directory of the tree that its path names,
// listed once, matching the last component, in the order of the sort key;
// freeing the list must give the heap back whole, and no search may be left
// with a file open.
#include <stddef.h>
#include <stdint.h>

#include <set>
#include <string>
#include <vector>

#include "cmdline/filelist.h"
#include "cmdline/options.h"
#include "cmdline/parser.h"
#include "cmdline/wildcard.h"
#include "frame/text.h"
#include "support/check.h"
#include "support/harness.h"
#include "support/memorydisk.h"
#include "support/results.h"

namespace {

struct Listing {
    uint8_t Tail[128];
    String<255> Path;
    uint8_t Mask;
    bool Literal;
    uint8_t SortKey;
    uint8_t FilterCode;
    FileEntry* List;
};

const OptionSpec NoOptions[] = {OptionRow("HELP", "", '?', 0)};

void Build(void* context) {
    Listing& listing = *static_cast<Listing*>(context);
    listing.FilterCode = ParseOptionsInTail(listing.Tail, NoOptions, sizeof NoOptions);
    listing.List = BuildFileList(listing.Path, listing.Mask, nullptr, listing.Literal, listing.SortKey);
}

// What the last level matches: the path after its drive ("X:" only at its
// start) and after its last backslash.
std::string LastComponent(const std::string& path) {
    size_t drive = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    size_t slash = path.find_last_of('\\');
    return path.substr(slash == std::string::npos || slash < drive ? drive : slash + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = harness::Parts(data, size, 40);
    if (parts[0].size() < 3) return 0;
    memorydisk::Clear();
    std::set<std::string> files, directories;
    memorydisk::PutTree(parts, 2, 120, files, directories);

    Listing listing = {};
    listing.Mask = static_cast<uint8_t>(parts[0][0]);
    listing.Literal = (parts[0][1] & 1) != 0;
    listing.SortKey = static_cast<uint8_t>(parts[0][2]);
    std::string path = parts[0].substr(3, 255);
    CopyString(listing.Path, Text(path.data(), static_cast<uint8_t>(path.size())));
    harness::CommandTail(listing.Tail, parts[1]);

    int end = harness::Run(Build, &listing);
    if (end != harness::NoExit) {
        Require(end == 1, "an end with code " + std::to_string(end));
        ResetOptionResults();  // their nodes went with the heap
        return 0;
    }
    Require(memorydisk::OpenHandles() == 0, "a file was left open");
    std::string component = LastComponent(path);
    std::set<std::string> listed;
    for (FileEntry* entry = listing.List; entry; entry = entry->Next) {
        std::string name(entry->Found.Name.Chars(), entry->Found.Name.Length());
        std::string where(entry->Path.Chars(), entry->Path.Length());
        std::string full = where + name;
        Require(listed.insert(full).second, full + " listed twice");
        if (name == "." || name == "..") continue;
        bool isDirectory = (entry->Found.Attr & 0x10) != 0;
        std::string normal = memorydisk::Normalized(full);
        Require(isDirectory ? directories.count(normal) != 0 : files.count(normal) != 0,
                full + " is not in the tree");
        Require(MatchWildcard(entry->Found.Name, Text(component.data(), static_cast<uint8_t>(component.size()))),
                full + " does not match " + component);
        if (entry->Next && listing.SortKey >= 1 && listing.SortKey <= 8)
            Require(!FileEntryBefore(*entry->Next, *entry, listing.SortKey), "out of order at " + full);
    }
    for (FileEntry* entry = listing.List; entry;) entry = FreeFileEntry(entry);
    results::Release();
    Require(harness::HeapIsEmpty(), "the list lost heap blocks");
    return 0;
}
