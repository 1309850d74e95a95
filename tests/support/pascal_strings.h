// What of a Pascal source prettify must pass unchanged, found by a lexer of
// the tests' own, written straight from the rules: string literals, and the
// texts of directives after their names.
//
// A string opens at ' or " in code and ends at its closing quote or at the
// line end (CR or LF); an odd run of three or more apostrophes in code,
// then only blanks to the line end, opens a multi-line string that ends
// after the first later line's leading blanks and as many apostrophes (not
// more). Comments are { }, (* *) and // to the line end, do not nest and
// open no string. {$name ...} and (*$name ...*) are directives: their text
// after the name passes unchanged, and so does all of {% ...}. An
// exclamation mark elsewhere outside strings passes the rest of its line,
// where nothing opens but an open comment still ends at its own closer.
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
    size_t i = 0;
    while (i < n) {
        char c = text[i];
        if (c == '!') {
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
    return found;
}

inline Ranges PascalStrings(const std::string& text) { return ReadPascal(text).Strings; }

}  // namespace support
