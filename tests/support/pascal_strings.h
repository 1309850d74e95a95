// The string literals of a Pascal source as prettify reads it, found by a
// lexer of the tests' own, written straight from the rules: a string opens
// at ' or " outside comments and ends at its closing quote or at the line
// end (CR or LF); comments are { }, (* *) and // to the line end, do not
// nest and open no string; an exclamation mark outside strings passes the
// rest of its line, where nothing opens but an open comment still ends at
// its own closer.
#pragma once

#include <stddef.h>

#include <string>
#include <utility>
#include <vector>

namespace support {

// The [begin, end) byte ranges of the literals, quotes included.
inline std::vector<std::pair<size_t, size_t>> PascalStrings(const std::string& text) {
    std::vector<std::pair<size_t, size_t>> found;
    const size_t n = text.size();
    auto lineEnd = [&](size_t i) { return text[i] == '\r' || text[i] == '\n'; };
    auto startsAt = [&](size_t i, const char* what) { return text.compare(i, 2, what) == 0; };
    // The comment that starts at i, with its opener `length` long: where the
    // text after it resumes, and whether an exclamation mark in it left a
    // pass that runs on to the line feed.
    auto skipComment = [&](size_t i, size_t length, const char* closer, bool toLineEnd) {
        size_t j = i + length;
        size_t closerLength = closer[1] ? 2 : 1;
        while (j < n) {
            if (toLineEnd && lineEnd(j)) return std::make_pair(j, false);
            if (!toLineEnd && text.compare(j, closerLength, closer) == 0) return std::make_pair(j + closerLength, false);
            if (text[j] == '!') {
                // The pass: the comment may still close before the line feed.
                size_t feed = text.find('\n', j);
                if (feed == std::string::npos) feed = n;
                if (toLineEnd) return std::make_pair(feed, true);
                size_t close = text.find(closer, j + 1);
                if (close != std::string::npos && close + closerLength <= feed) return std::make_pair(feed, true);
                j = feed;
                continue;
            }
            ++j;
        }
        return std::make_pair(n, false);
    };
    size_t i = 0;
    while (i < n) {
        char c = text[i];
        if (c == '!') {
            size_t feed = text.find('\n', i);
            i = feed == std::string::npos ? n : feed + 1;
        } else if (c == '\'' || c == '"') {
            size_t j = i + 1;
            while (j < n && text[j] != c && !lineEnd(j)) ++j;
            size_t end = j < n && text[j] == c ? j + 1 : j;
            found.emplace_back(i, end);
            i = end;
        } else if (c == '{' || startsAt(i, "(*") || startsAt(i, "//")) {
            std::pair<size_t, bool> after = c == '{'   ? skipComment(i, 1, "}", false)
                                            : c == '(' ? skipComment(i, 2, "*)", false)
                                                       : skipComment(i, 2, "\n", true);
            i = after.first;
            if (after.second) i = i < n ? i + 1 : n;
        } else {
            ++i;
        }
    }
    return found;
}

}  // namespace support
