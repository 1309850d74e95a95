// Fuzz target: the option parser over arbitrary tables and tails. Input: a
// row count, then per row a name, a fixed value, a letter and flags (each
// name and value a length byte and up to 14 characters), then the command
// tail. Every input must give a code the parser can give, results that hang
// together, no file left open and the heap as it was.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "cmdline/options.h"
#include "cmdline/parser.h"
#include "frame/text.h"
#include "support/check.h"
#include "support/harness.h"
#include "support/memorydisk.h"
#include "support/results.h"

namespace {

constexpr unsigned MostRows = 16;

struct Parse {
    OptionSpec Rows[MostRows];
    uint16_t RowCount;
    uint8_t Tail[128];
    uint8_t Code;
};

void ParseTail(void* context) {
    Parse& parse = *static_cast<Parse*>(context);
    parse.Code = ParseOptionsInTail(parse.Tail, parse.Rows, static_cast<uint16_t>(parse.RowCount * sizeof(OptionSpec)));
}

// Reads a counted text of at most 14 characters from the input.
void TakeName(const uint8_t*& data, const uint8_t* end, StringRef name) {
    name.Clear();
    if (data == end) return;
    unsigned length = *data++ % 15;
    for (unsigned i = 0; i < length && data != end; ++i) AppendChar(name, static_cast<char>(*data++));
}

uint8_t TakeByte(const uint8_t*& data, const uint8_t* end) { return data == end ? 0 : *data++; }

bool PossibleCode(uint8_t code) { return code <= 15 || (code >= '?' && code <= 'Z'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* end = data + size;
    memorydisk::Clear();
    Parse parse = {};
    parse.RowCount = static_cast<uint16_t>(TakeByte(data, end) % (MostRows + 1));
    for (unsigned i = 0; i < parse.RowCount; ++i) {
        OptionSpec& row = parse.Rows[i];
        TakeName(data, end, row.Name);
        TakeName(data, end, row.Value);
        row.Letter = static_cast<char>(TakeByte(data, end));
        row.Flags = TakeByte(data, end);
    }
    size_t tailLength = static_cast<size_t>(end - data) < 126 ? static_cast<size_t>(end - data) : 126;
    parse.Tail[0] = static_cast<uint8_t>(tailLength);
    for (size_t i = 0; i < tailLength; ++i) parse.Tail[i + 1] = data[i];
    parse.Tail[tailLength + 1] = '\r';

    int ended = harness::Run(ParseTail, &parse);
    if (ended == harness::NoExit) {
        Require(PossibleCode(parse.Code), "code " + std::to_string(parse.Code));
        Require(memorydisk::OpenHandles() == 0, "a file was left open");
        std::string inconsistency = results::Inconsistency();
        Require(inconsistency.empty(), inconsistency);
    } else {
        Require(ended == 1, "an end with code " + std::to_string(ended));
    }
    Require(memorydisk::Paths().empty(), "a file was made");
    if (ended == harness::NoExit)
        results::Release();
    else
        ResetOptionResults();  // their nodes went with the heap
    Require(harness::HeapIsEmpty(), "the parse lost heap blocks");
    return 0;
}
