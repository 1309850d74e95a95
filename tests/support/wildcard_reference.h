// Test support: wildcard matching as the rules read, step by step - a star
// tries every rest of the name, a set is a table of 256 marks, letters of
// both sides folded through the country's upper-case table - remembering
// what it found for each pair of positions, so that many stars cost no more
// than one. The matcher under test must give the same answer everywhere.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/text.h"

namespace support {

class ReferenceMatcher {
public:
    ReferenceMatcher(const std::string& name, const std::string& pattern)
        : name_(name), pattern_(pattern), known_((name.size() + 2) * (pattern.size() + 2), Unknown) {}

    // An empty pattern matches nothing; one that ends in a dot also matches
    // a name without a dot as the rest of it would.
    bool Matches() {
        if (Whole()) return true;
        if (pattern_.size() < 2 || pattern_.back() != '.' || name_.find('.') != std::string::npos) return false;
        return ReferenceMatcher(name_, pattern_.substr(0, pattern_.size() - 1)).Whole();
    }

private:
    bool Whole() { return !pattern_.empty() && From(0, 0); }

    enum : uint8_t { Unknown, No, Yes };

    static uint8_t Fold(char c) { return static_cast<uint8_t>(UpCaseChar(c)); }

    // Whether the name from i matches the pattern from j (both from 0).
    bool From(size_t i, size_t j) {
        uint8_t& known = known_[i * (pattern_.size() + 2) + j];
        if (known == Unknown) known = Walk(i, j) ? Yes : No;
        return known == Yes;
    }

    bool Walk(size_t i, size_t j) {
        while (j < pattern_.size()) {
            char p = pattern_[j];
            if (p == '*') {
                if (j + 1 == pattern_.size()) return true;
                if (i >= name_.size()) return From(i, j + 1);
                for (size_t k = i; k < name_.size(); ++k)
                    if (From(k, j + 1)) return true;
                return false;
            }
            if (i >= name_.size()) return false;
            uint8_t c = Fold(name_[i]);
            if (p == '[') {
                size_t close = pattern_.find(']', j + 1);
                if (close == std::string::npos) close = pattern_.size();
                if (!Member(j + 1, close, c)) return false;
                j = close + 1;
            } else {
                if (p != '?' && c != Fold(p)) return false;
                ++j;
            }
            ++i;
        }
        return i >= name_.size();
    }

    // Membership in the set held by pattern characters first to last - 1.
    bool Member(size_t first, size_t last, uint8_t c) const {
        bool marks[256] = {};
        bool negated = first < last && pattern_[first] == '-';
        for (size_t k = negated ? first + 1 : first; k < last;) {
            unsigned low = Fold(pattern_[k]);
            if (k + 1 < last && pattern_[k + 1] == '-') {
                unsigned high = k + 2 < last ? Fold(pattern_[k + 2]) : 255;
                if (low > high) std::swap(low, high);
                for (unsigned m = low; m <= high; ++m) marks[m] = true;
                k += 3;
            } else {
                marks[low] = true;
                ++k;
            }
        }
        return marks[c] != negated;
    }

    std::string name_, pattern_;
    std::vector<uint8_t> known_;
};

}  // namespace support
