// Fuzz target: MatchWildcard against the reference matcher of the tests,
// which follows the rules as they are written. Input: the name, a NUL, the
// pattern.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "cmdline/wildcard.h"
#include "support/check.h"
#include "support/harness.h"
#include "support/wildcard_reference.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    if (split == std::string::npos) return 0;
    std::string name = input.substr(0, split).substr(0, 255);
    std::string pattern = input.substr(split + 1).substr(0, 255);
    bool matched = MatchWildcard(Text(name.data(), static_cast<uint8_t>(name.size())),
                                 Text(pattern.data(), static_cast<uint8_t>(pattern.size())));
    Require(matched == support::ReferenceMatcher(name, pattern).Matches(),
            "\"" + name + "\" against \"" + pattern + "\": " + (matched ? "matched" : "did not match"));
    return 0;
}
