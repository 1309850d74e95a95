// Fuzz target: the command line as a tool reads it - the tokenizer over a
// command tail and the response files it names ("@1" to "@4"), captures of
// an interpreter that echoes, and the option parser against a table with
// every kind of row. Input: the tail, then the four files, split at NUL
// bytes. Every input must leave no file open, every file as it was and no
// temporary file, results that hang together, and the heap as it found it.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "cmdline/options.h"
#include "cmdline/parser.h"
#include "support/check.h"
#include "support/harness.h"
#include "support/memorydisk.h"
#include "support/results.h"

namespace {

const OptionSpec Table[] = {
    OptionRow("HELP", "", '?', 0),
    OptionRow("ALPHA", "", 'A', 0),
    OptionRow("BRAVO", "", 'B', OptionRepeatable),
    OptionRow("INCLUDE", "", 'I', OptionTakesValue | OptionRepeatable),
    OptionRow("NAME", "", 'N', OptionTakesValue),
    OptionRow("KEYWORDS", "U", 'K', 0),
    OptionRow("KEYWORDS", "L", 'K', 0),
    OptionRow("FOO", "", 'F', 0),
    OptionRow("FOOBAR", "", 'G', 0),
    OptionRow("EXTRA", "", '1', 0),
    OptionRow("LEVEL", "", '@', OptionTakesValue),
};

struct Parse {
    uint8_t Tail[128];
    uint8_t Code;
};

void ParseTail(void* context) {
    Parse& parse = *static_cast<Parse*>(context);
    parse.Code = ParseOptionsInTail(parse.Tail, Table, sizeof Table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = harness::Parts(data, size, 5);
    memorydisk::Clear();
    for (size_t i = 1; i < parts.size(); ++i) memorydisk::Put(std::to_string(i), parts[i]);
    std::vector<std::string> before = memorydisk::Paths();

    Parse parse = {};
    harness::CommandTail(parse.Tail, parts[0]);
    int end = harness::Run(ParseTail, &parse);

    // An end (out of memory) leaves the closing of handles to DOS, but
    // files must still be as they were.
    std::vector<std::string> after = memorydisk::Paths();
    std::string listing;
    for (const auto& path : after) listing += " " + path;
    Require(after == before, "the files on disk changed:" + listing + (end == harness::NoExit ? "" : " (after an end)"));
    for (size_t i = 1; i < parts.size(); ++i) {
        std::string content;
        Require(memorydisk::Get(std::to_string(i), content) && content == parts[i], "a response file changed");
    }
    if (end == harness::NoExit) {
        Require(memorydisk::OpenHandles() == 0, "a file was left open");
        std::string inconsistency = results::Inconsistency();
        Require(inconsistency.empty(), inconsistency);
    } else {
        Require(end == 1, "an end with code " + std::to_string(end));
    }
    if (end == harness::NoExit)
        results::Release();
    else
        ResetOptionResults();  // their nodes went with the heap
    Require(harness::HeapIsEmpty(), "the parse lost heap blocks");
    return 0;
}
