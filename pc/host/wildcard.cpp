// Host backend: DOS's matching of names against wildcard patterns. Only that
// matching may live here.
#include "wildcard.h"

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Only the latest star is ever retried, so no recursion is needed: "*ab" on "aab" fails at the
// second 'a', then matches with the star taking one character.
bool Wildcard(const char* pattern, const char* name) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || LowerAscii(*pattern) == LowerAscii(*name)) {
            ++pattern;
            ++name;
        } else if (star) {
            // The star takes one more character and the rest of the pattern starts over after it.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    // Name used up: only stars, which match nothing, may remain.
    return *pattern == 0;
}

}  // namespace

bool NameMatches(const std::string& pattern, const std::string& name) {
    if (Wildcard(pattern.c_str(), name.c_str())) return true;
    size_t length = pattern.size();
    // "*.*" fails on "README" for want of a dot, then matches as "*".
    return length >= 2 && pattern.compare(length - 2, 2, ".*") == 0 &&
           Wildcard(pattern.substr(0, length - 2).c_str(), name.c_str());
}

bool HasWildcards(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }
