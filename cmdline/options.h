// Option tables and the option results: the rows a tool declares its options
// in, what the parser found (counts and values per letter, plain arguments,
// exclusion patterns, file filters), and the three table lookups.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "capacity.h"
#include "frame/strings.h"

enum : uint8_t {
    OptionRepeatable = 1,
    OptionTakesValue = 2,
    OptionRequired = 4,
};

// One table row; a table is a constant array of rows, the help row first.
struct OptionSpec {
    String<14> Name;   // upper case; empty: never found by name
    String<14> Value;  // fixed value that selects the row, or empty
    char Letter;
    uint8_t Flags;
};
static_assert(sizeof(OptionSpec) == 32, "a table row is 32 bytes");

// Builds a row from literals, for constant tables. Evaluated only while
// compiling, so a name or value longer than its 14 characters stops the build
// instead of overrunning the row, and a table never needs start-up code.
consteval OptionSpec OptionRow(Text name, Text value, char letter, uint8_t flags) {
    OptionSpec row{};
    row.Name.Raw[0] = name.Length;
    for (uint8_t i = 0; i < name.Length; ++i) row.Name.Raw[i + 1] = static_cast<uint8_t>(name.Chars[i]);
    row.Value.Raw[0] = value.Length;
    for (uint8_t i = 0; i < value.Length; ++i) row.Value.Raw[i + 1] = static_cast<uint8_t>(value.Chars[i]);
    row.Letter = letter;
    row.Flags = flags;
    return row;
}

// The row every tool's table holds after its help row: --version (or -V)
// shows the suite's version and ends the run, as help does.
const char VersionLetter = 'V';
constexpr OptionSpec VersionRow = OptionRow("VERSION", "", VersionLetter, 0);

// Letters are counted from '?' to '[' (the catch-all for long options whose
// row has another letter).
const char FirstOptionLetter = '?';
const char CatchAllLetter = '[';
const unsigned OptionLetterCount = CatchAllLetter - FirstOptionLetter + 1;  // 29

struct OptionValueNode {
    String<255> Text;
    OptionValueNode* Next;
};

struct ArgumentNode {
    String<PathCapacity(79)> Text;
    ArgumentNode* Next;
};

struct FileFilterRecord {
    uint16_t DateFrom;
    uint16_t DateTo;
    uint16_t TimeFrom;
    uint16_t TimeTo;
    int32_t SizeFrom;
    int32_t SizeTo;
    uint8_t RejectAttributes;
    uint8_t RequireAttributes;
};

extern uint8_t OptionCount[OptionLetterCount];
extern OptionValueNode* OptionValues[OptionLetterCount];
extern ArgumentNode* ArgumentList;
extern uint16_t ArgumentCount;
extern ArgumentNode* ExclusionList;
extern uint16_t ExclusionCount;
extern FileFilterRecord FileFilter;

// Index of a letter ('?' to '[') into OptionCount and OptionValues.
inline unsigned LetterIndex(char letter) { return static_cast<unsigned>(letter - FirstOptionLetter); }

// Empties every result: counts 0, no values, no arguments, filters that pass everything.
void ResetOptionResults();

bool FindOptionByLetter(const OptionSpec* table, uint16_t tableBytes, char letter, OptionSpec& row);
bool FindOptionByName(const OptionSpec* table, uint16_t tableBytes, Text name, Text value, OptionSpec& row);
bool CheckRequiredOptions(const OptionSpec* table, uint16_t tableBytes);
