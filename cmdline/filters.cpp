// The file-selection filters. A and R add attribute bits; D, T and S take a
// single value, a range "from-to", an open range "from-", or "-to" alone.
#include "cmdline/filters.h"

#include "cmdline/options.h"
#include "cmdline/values.h"
#include "cmdline/wildcard.h"
#include "frame/text.h"

namespace {

template <typename T>
using ValueParser = bool (*)(Text, uint16_t&, T&);

template <typename T>
bool ReadRange(Text value, uint16_t& pos, ValueParser<T> parse, T& from, T& to, T most) {
    if (value[pos] == '-') {
        ++pos;
        return parse(value, pos, to);
    }
    if (!parse(value, pos, from)) return false;
    if (value[pos] != '-') {
        to = from;
        return true;
    }
    ++pos;
    uint16_t start = pos;
    if (parse(value, pos, to)) return true;
    // Nothing after the '-': the range is open at its top.
    if (pos != start) return false;
    to = most;
    return true;
}

}  // namespace

bool IsFilterLetter(char letter) {
    switch (letter) {
    case 'A': case 'C': case 'D': case 'R': case 'S': case 'T': case 'X':
        return true;
    default:
        return false;
    }
}

uint8_t SetFileFilter(char letter, Text value) {
    uint16_t pos = 1;
    bool read;
    switch (letter) {
    case 'A':
        read = ParseAttributeLetters(value, pos, FileFilter.RequireAttributes);
        break;
    case 'R':
        read = ParseAttributeLetters(value, pos, FileFilter.RejectAttributes);
        break;
    case 'D':
        read = ReadRange<uint16_t>(value, pos, ParseDateValue, FileFilter.DateFrom, FileFilter.DateTo, 0xFFFF);
        break;
    case 'T':
        read = ReadRange<uint16_t>(value, pos, ParseTimeValue, FileFilter.TimeFrom, FileFilter.TimeTo, 0xFFFF);
        break;
    case 'S':
        read = ReadRange<int32_t>(value, pos, ParseSizeValue, FileFilter.SizeFrom, FileFilter.SizeTo, 0x7FFFFFFF);
        break;
    default:
        return 12;
    }
    // A value read completely leaves the position on its added blank.
    if (!read || pos < value.Length) return 14;
    return 0;
}

bool ExcludedEntry(Text directory, Text name) {
    for (ArgumentNode* node = ExclusionList; node; node = node->Next) {
        // No name holds a '/': in a pattern it can only part directories,
        // as a backslash does.
        String<PathCapacity(79)>& pattern = node->Text;
        bool path = false;
        for (unsigned i = 1; i <= pattern.Length(); ++i) {
            if (pattern[i] == '/') pattern[i] = '\\';
            path |= pattern[i] == '\\';
        }
        if (!path) {
            if (MatchWildcard(name, pattern)) return true;
            continue;
        }
        // A path too long to hold is matched by no path pattern.
        if (directory.Length + name.Length > 255u) continue;
        LineString whole;
        CopyString(whole, directory);
        AppendString(whole, name);
        for (unsigned i = 1; i <= whole.Length(); ++i)
            if (whole[i] == '/') whole[i] = '\\';
        if (MatchWildcard(whole, pattern)) return true;
    }
    return false;
}

bool ExcludedPath(Text path) {
    unsigned start = 1;
    for (unsigned at = 1; at <= path.Length + 1u; ++at) {
        char c = at <= path.Length ? path[at] : '\\';
        // A drive is no entry of a directory.
        if (at == 2 && c == ':') start = 3;
        if (c != '\\' && c != '/') continue;
        if (at > start && ExcludedEntry(Text(path.Chars, static_cast<uint8_t>(start - 1)),
                                        Text(path.Chars + start - 1, static_cast<uint8_t>(at - start))))
            return true;
        start = at + 1;
    }
    return false;
}
