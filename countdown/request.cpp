// The one-word requests countdown answers. The word is read as it stands,
// without the option parser: the tool reads no response file and runs no
// capture, whatever its command line holds.
#include "countdown/request.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; }

// The word is a shortening (at least one letter) of the upper-case name.
bool ShortensName(const char* word, unsigned length, const char* name) {
    if (length == 0) return false;
    for (unsigned i = 0; i < length; ++i)
        if (name[i] == '\0' || Upper(word[i]) != name[i]) return false;
    return true;
}

Request RequestOfWord(const char* word, unsigned length) {
    if (length == 2 && (word[0] == '-' || word[0] == '/')) {
        if (word[1] == '?') return Request::Help;
        if (Upper(word[1]) == 'V') return Request::Version;
    }
    if (length > 2 && word[0] == '-' && word[1] == '-') {
        if (ShortensName(word + 2, length - 2, "HELP")) return Request::Help;
        if (ShortensName(word + 2, length - 2, "VERSION")) return Request::Version;
    }
    return Request::Count;
}

}  // namespace

Request RequestOfTail(const uint8_t* tail) {
    const char* chars = reinterpret_cast<const char*>(tail + 1);
    unsigned end = tail[0];
    while (end > 0 && (IsBlank(chars[end - 1]) || chars[end - 1] == '\r')) --end;
    unsigned start = 0;
    while (start < end && IsBlank(chars[start])) ++start;
    for (unsigned i = start; i < end; ++i)
        if (IsBlank(chars[i])) return Request::Count;  // more than one word
    return RequestOfWord(chars + start, end - start);
}
