// The option results and the table lookups. The results start in their empty
// state, so a tool that never parses its command line sees no options and
// filters that let every file pass.
#include "cmdline/options.h"

#include "frame/memory.h"
#include "frame/text.h"

uint8_t OptionCount[OptionLetterCount];
OptionValueNode* OptionValues[OptionLetterCount];
ArgumentNode* ArgumentList;
uint16_t ArgumentCount;
ArgumentNode* ExclusionList;
uint16_t ExclusionCount;
FileFilterRecord FileFilter = {0, 0xFFFF, 0, 0xFFFF, 0, 0x7FFFFFFF, 0, 0};

namespace {

uint16_t RowCount(uint16_t tableBytes) { return tableBytes / sizeof(OptionSpec); }

bool SameName(Text a, Text b) { return a.Length == b.Length && SamePrefix(a, b, a.Length); }

void CopyRow(const OptionSpec& from, OptionSpec& to) { CopyBytes(&to, &from, sizeof(OptionSpec)); }

}  // namespace

void ResetOptionResults() {
    for (unsigned i = 0; i < OptionLetterCount; ++i) {
        OptionCount[i] = 0;
        OptionValues[i] = nullptr;
    }
    ArgumentList = nullptr;
    ArgumentCount = 0;
    ExclusionList = nullptr;
    ExclusionCount = 0;
    FileFilter.DateFrom = 0;
    FileFilter.DateTo = 0xFFFF;
    FileFilter.TimeFrom = 0;
    FileFilter.TimeTo = 0xFFFF;
    FileFilter.SizeFrom = 0;
    FileFilter.SizeTo = 0x7FFFFFFF;
    FileFilter.RejectAttributes = 0;
    FileFilter.RequireAttributes = 0;
}

bool FindOptionByLetter(const OptionSpec* table, uint16_t tableBytes, char letter, OptionSpec& row) {
    uint16_t rows = RowCount(tableBytes);
    for (uint16_t i = 0; i < rows; ++i) {
        if (table[i].Letter == letter) {
            CopyRow(table[i], row);
            return true;
        }
    }
    return false;
}

// Any leading part of a name selects it, and an exact name has no precedence:
// with FOO and FOOBAR, FOO is ambiguous. Rows of one name differ only in their
// fixed value, and of those the last that matches wins.
bool FindOptionByName(const OptionSpec* table, uint16_t tableBytes, Text name, Text value, OptionSpec& row) {
    const OptionSpec* accepted = nullptr;
    uint16_t rows = RowCount(tableBytes);
    for (uint16_t i = 0; i < rows; ++i) {
        const OptionSpec& candidate = table[i];
        Text candidateName = candidate.Name;
        if (candidateName.Empty() || name.Empty() || name.Length > candidateName.Length) continue;
        if (!SamePrefix(name, candidateName, name.Length)) continue;
        if (!value.Empty() && !SameName(candidate.Value, value)) continue;
        if (accepted && !SameName(accepted->Name, candidateName)) return false;
        accepted = &candidate;
        CopyRow(candidate, row);
    }
    return accepted != nullptr;
}

bool CheckRequiredOptions(const OptionSpec* table, uint16_t tableBytes) {
    uint16_t rows = RowCount(tableBytes);
    for (uint16_t i = 0; i < rows; ++i) {
        if (!(table[i].Flags & OptionRequired)) continue;
        char letter = table[i].Letter;
        // A letter the results have no entry for is never counted as given.
        if (letter < FirstOptionLetter || letter > CatchAllLetter) return false;
        if (OptionCount[LetterIndex(letter)] == 0) return false;
    }
    return true;
}
