// What of a Pascal source prettify must pass unchanged, found by a lexer of
// the tests' own, written straight from the rules: string literals, the
// texts of directives after their names, and the regions between the
// markers "prettify: off" and "prettify: on".
//
// A string opens at ' or " in code and ends at its closing quote or at the
// line end (CR or LF); an odd run of three or more apostrophes in code,
// then only blanks to the line end, opens a multi-line string that ends
// after the first later line's leading blanks and as many apostrophes (not
// more). Comments are { }, (* *) and // to the line end, do not nest and
// open no string. {$name ...} and (*$name ...*) are directives: their text
// after the name passes unchanged, and so does all of {% ...}. An
// exclamation mark elsewhere outside strings passes the rest of its line,
// where nothing opens but an open comment still ends at its own closer. A
// marker is a comment of its own in code ({ }, (* *) or // to the line end)
// whose text is "prettify", ":" and "off" or "on", in any case, with blanks
// or tabs around each or none, and at most 62 characters from its opener to
// the end of its closer.
#pragma once

#include <stddef.h>

#include <string>
#include <utility>
#include <vector>

namespace support {

typedef std::vector<std::pair<size_t, size_t>> Ranges;

struct PascalLexis {
    Ranges Strings;   // the [begin, end) byte ranges of the literals, quotes included
    Ranges Verbatim;  // directive texts after their names, and {% } comments
    Ranges Regions;   // from the end of an off marker to the start of an on marker or the end
};

inline PascalLexis ReadPascal(const std::string& text) {
    PascalLexis found;
    const size_t n = text.size();
    auto lineEnd = [&](size_t i) { return text[i] == '\r' || text[i] == '\n'; };
    auto startsAt = [&](size_t i, const char* what) { return text.compare(i, 2, what) == 0; };
    auto identifier = [&](size_t i, bool first) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80 ||
               (!first && c >= '0' && c <= '9');
    };
    // The comment that starts at i, with its opener `length` long: where the
    // text after it resumes, and whether an exclamation mark in it left a
    // pass that runs on to the line feed.
    auto skipComment = [&](size_t i, size_t length, const char* closer, bool toLineEnd) {
        size_t j = i + length;
        size_t closerLength = closer[1] ? 2 : 1;
        if (!toLineEnd && j < n && (text[j] == '$' || (text[j] == '%' && closerLength == 1))) {
            size_t from = j + 1;
            if (text[j] == '$' && from < n && identifier(from, true))
                while (from < n && identifier(from, false)) ++from;
            if (text[j] == '%') from = j;
            size_t close = text.find(closer, from);
            size_t to = close == std::string::npos ? n : close;
            found.Verbatim.emplace_back(from, to);
            return std::make_pair(close == std::string::npos ? n : close + closerLength, false);
        }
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
    // Where the multi-line string opened by the run of `run` apostrophes
    // that ends at i ends.
    auto multiLineEnd = [&](size_t i, size_t run) {
        for (size_t j = i; j < n; ++j) {
            if (!lineEnd(j)) continue;
            size_t k = j + 1;
            while (k < n && (text[k] == ' ' || text[k] == '\t')) ++k;
            size_t quotes = 0;
            while (k + quotes < n && text[k + quotes] == '\'') ++quotes;
            if (quotes == run) return k + quotes;
        }
        return n;
    };
    // The end of the marker that opens at i with an opener `length` long,
    // or 0; `off` tells which.
    auto markerEnd = [&](size_t i, size_t length, bool& off) -> size_t {
        size_t j = i + length;
        auto blanks = [&] {
            while (j < n && (text[j] == ' ' || text[j] == '\t')) ++j;
        };
        auto word = [&](const char* w) {
            size_t k = 0;
            for (; w[k] != 0; ++k)
                if (j + k >= n || (text[j + k] | 0x20) != w[k]) return false;
            j += k;
            return true;
        };
        blanks();
        if (!word("prettify")) return 0;
        blanks();
        if (j >= n || text[j] != ':') return 0;
        ++j;
        blanks();
        off = false;
        if (!word("on")) {
            if (!word("off")) return 0;
            off = true;
        }
        blanks();
        if (text[i] == '{') {
            if (j >= n || text[j] != '}') return 0;
            ++j;
        } else if (text[i] == '(') {
            if (text.compare(j, 2, "*)") != 0) return 0;
            j += 2;
        } else if (j < n && !lineEnd(j)) {
            return 0;
        }
        return j - (i + length) <= 62 ? j : 0;
    };
    size_t regionStart = std::string::npos;
    size_t i = 0;
    while (i < n) {
        char c = text[i];
        bool off;
        size_t marker = 0;
        if (c == '{') marker = markerEnd(i, 1, off);
        else if (startsAt(i, "(*") || startsAt(i, "//")) marker = markerEnd(i, 2, off);
        if (marker != 0) {
            if (off && regionStart == std::string::npos) regionStart = marker;
            if (!off && regionStart != std::string::npos) {
                found.Regions.emplace_back(regionStart, i);
                regionStart = std::string::npos;
            }
            i = marker;
        } else if (c == '!') {
            size_t feed = text.find('\n', i);
            i = feed == std::string::npos ? n : feed + 1;
        } else if (c == '\'') {
            size_t run = 0;
            while (i + run < n && text[i + run] == '\'') ++run;
            size_t after = i + run;
            while (after < n && (text[after] == ' ' || text[after] == '\t')) ++after;
            if (run >= 3 && run % 2 == 1 && after < n && lineEnd(after)) {
                size_t end = multiLineEnd(after, run);
                found.Strings.emplace_back(i, end);
                i = end;
                continue;
            }
            // A doubled apostrophe inside a literal closes it and opens the
            // next, which reads the same.
            size_t j = i + 1;
            while (j < n && text[j] != c && !lineEnd(j)) ++j;
            size_t end = j < n && text[j] == c ? j + 1 : j;
            found.Strings.emplace_back(i, end);
            i = end;
            // An apostrophe just after a closer is an escaped quote.
            while (i < n && text[i] == '\'') {
                j = i + 1;
                while (j < n && text[j] != c && !lineEnd(j)) ++j;
                end = j < n && text[j] == c ? j + 1 : j;
                found.Strings.emplace_back(i, end);
                i = end;
            }
        } else if (c == '"') {
            size_t j = i + 1;
            while (j < n && text[j] != c && !lineEnd(j)) ++j;
            size_t end = j < n && text[j] == c ? j + 1 : j;
            found.Strings.emplace_back(i, end);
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
    if (regionStart != std::string::npos) found.Regions.emplace_back(regionStart, n);
    return found;
}

inline Ranges PascalStrings(const std::string& text) { return ReadPascal(text).Strings; }

}  // namespace support
