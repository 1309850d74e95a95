// Wildcard matching of file names. The walk keeps only the position just
// after the last star and the name position it was last tried from: every
// other element of a pattern takes exactly one character, so on a mismatch
// it is enough to let that star take one character more. A pattern of many
// stars thus costs no stack, however it is written.
//
// Letters of both the pattern and the name are folded through
// CountryUpperTable before they are compared: DOS reports names in upper
// case, the host as they are stored, and *.pas must find a.pas there too.
#include "cmdline/wildcard.h"

#include "frame/text.h"

namespace {

uint8_t Folded(char c) { return static_cast<uint8_t>(UpCaseChar(c)); }

// Whether the character is a member of the set whose characters lie from
// `first` to `last` of the pattern. A '-' first negates the set; a '-' after
// a member makes a range up to the character after it (code 255 when the
// '-' ends the set), in either order.
bool InSet(Text pattern, unsigned first, unsigned last, uint8_t c) {
    bool negated = first <= last && pattern[first] == '-';
    unsigned k = negated ? first + 1 : first;
    bool member = false;
    while (k <= last) {
        uint8_t low = Folded(pattern[k]);
        if (k + 1 <= last && pattern[k + 1] == '-') {
            uint8_t high = k + 2 <= last ? Folded(pattern[k + 2]) : 0xFF;
            if (low > high) {
                uint8_t swap = low;
                low = high;
                high = swap;
            }
            if (c >= low && c <= high) member = true;
            k += 3;
        } else {
            if (c == low) member = true;
            ++k;
        }
    }
    return member != negated;
}

// Whether the one-character element at pattern position j ('?', a set, or a
// plain character) takes the folded name character c; `next` is the pattern
// position after the element. A set without its ']' runs to the pattern's end.
bool ElementTakes(Text pattern, unsigned j, uint8_t c, unsigned& next) {
    char p = pattern[j];
    if (p == '?') {
        next = j + 1;
        return true;
    }
    if (p == '[') {
        unsigned close = j + 1;
        while (close <= pattern.Length && pattern[close] != ']') ++close;
        next = close + 1;
        return InSet(pattern, j + 1, close - 1, c);
    }
    next = j + 1;
    return c == Folded(p);
}

bool MatchWhole(Text name, Text pattern) {
    if (pattern.Empty()) return false;
    unsigned i = 1;
    unsigned j = 1;
    unsigned afterStar = 0;  // pattern position after the last star; 0 before the first
    unsigned starFrom = 0;   // name position the rest after that star was last tried from
    for (;;) {
        if (j <= pattern.Length && pattern[j] == '*') {
            ++j;
            // A star that ends the pattern takes whatever is left.
            if (j > pattern.Length) return true;
            afterStar = j;
            starFrom = i;
            continue;
        }
        if (j > pattern.Length) {
            if (i > name.Length) return true;
        } else if (i <= name.Length) {
            unsigned next;
            if (ElementTakes(pattern, j, Folded(name[i]), next)) {
                ++i;
                j = next;
                continue;
            }
        }
        // A mismatch, or the pattern ended before the name: the last star
        // takes one more character, while the name has one to give.
        if (afterStar == 0 || starFrom > name.Length) return false;
        i = ++starFrom;
        j = afterStar;
    }
}

}  // namespace

bool MatchWildcard(Text name, Text pattern) {
    if (MatchWhole(name, pattern)) return true;
    return pattern.Length > 1 && pattern[pattern.Length] == '.' && LastCharPos(name, '.') == 0 &&
           MatchWhole(name, Text(pattern.Chars, static_cast<uint8_t>(pattern.Length - 1)));
}

bool SameFolded(Text a, Text b) {
    if (a.Length != b.Length) return false;
    for (unsigned i = 1; i <= a.Length; ++i)
        if (Folded(a[i]) != Folded(b[i])) return false;
    return true;
}
