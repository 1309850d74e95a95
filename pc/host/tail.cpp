// Host backend: the DOS command tail built from the host's arguments. Only
// the quoting and joining of arguments may live here.
#include "tail.h"

#include <sys/stat.h>

#include "cp437.h"
#include "paths.h"

namespace {

constexpr size_t LongestTail = 255;

// A filter letter standing alone takes the next argument as its text.

bool IsLoneFilter(const std::string& argument) { return argument.size() == 2 && argument[0] == ':'; }

// Tests with lstat, so a symbolic link counts as existing even when its target is gone.
bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// A name that begins as a filter or a response file does, in DOS text.
std::string NameText(const std::string& argument) {
    bool response = argument[0] == '@';
    // The '@' goes out in quotes of its own and the rest is quoted as a name: "@a/b" becomes
    // "@"a\b, with the double quotes around the '@' alone.
    std::string quoted = (response ? "\"@\"" : "") + QuoteArgument(argument.substr(response ? 1 : 0), false, true);
    std::string text;
    for (char c : DosText(quoted)) {
        if (c == ':')
            AppendMarkedByte(text, ':');
        else
            text += c;
    }
    return text;
}

// The tail's text in DOS form.
std::string TailText(const std::vector<std::string>& arguments) {
    std::string text;
    bool filterText = false;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // An empty argument is no token: quoted, it would turn the option
        // after it into a plain argument.
        if (argument.empty()) continue;
        if (!text.empty()) text += ' ';
        bool marked = argument[0] == ':' || argument[0] == '@';
        // The text of a lone filter is excluded first, so in ":D :x" the second argument stays
        // text even if a file ":x" exists.
        if (marked && !filterText && (optionsEnded || Exists(argument))) {
            text += NameText(argument);
            filterText = false;
            continue;
        }
        text += DosText(QuoteArgument(argument, filterText));
        // A "--" that is the text of a lone filter does not end the options. Once they have ended,
        // no later argument opens a filter.
        optionsEnded = optionsEnded || (argument == "--" && !filterText);
        filterText = !optionsEnded && IsLoneFilter(argument);
    }
    return text;
}

}  // namespace

std::string QuoteArgument(const std::string& argument, bool filterText, bool name) {
    const bool filter = !name && (filterText || (!argument.empty() && argument[0] == ':'));
    const bool option = !argument.empty() && argument[0] == '-';
    bool nameEnded = false;
    std::string quoted;
    char open = 0;  // the quote character open at this point, or 0
    for (char c : argument) {
        if (c == '/' && !filter) c = '\\';
        char needed = 0;
        if (c == ' ' || c == '\t' || c == '\'') {
            needed = '"';
        } else if (c == '"') {
            needed = '\'';
        } else if (c == '=') {
            if (option && !nameEnded) nameEnded = true;
            else needed = '"';
        }
        // Quotes change only where the needed kind does, so neighbouring blanks share one pair.
        // For a "b the blank opens a double quote, the '"' closes it and opens a single one, and b
        // closes that: a" "'"'b. In --a=b=c only the second '=' is quoted.
        if (needed != open) {
            if (open) quoted += open;
            if (needed) quoted += needed;
            open = needed;
        }
        quoted += c;
    }
    if (open) quoted += open;
    return quoted;
}

const char* TailRefusal(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments)
        if (argument.find_first_of("\r\n") != std::string::npos)
            return "an argument holds a line end, which a DOS command line cannot carry";
    // The length is taken after quoting and conversion, so added quotes count: "a b" takes five
    // characters, not three.
    if (TailText(arguments).size() > LongestTail)
        return "the arguments are too long for a DOS command line (at most 255 characters in all)";
    return nullptr;
}

// Builds the tail anew for each longer prefix, since an argument's form depends on those before it
// (a lone filter, a "--"). The first refusal ends the search, even if a shorter argument follows.
size_t ArgumentsTailCarries(const std::vector<std::string>& arguments) {
    std::vector<std::string> carried;
    for (const std::string& argument : arguments) {
        carried.push_back(argument);
        if (TailRefusal(carried)) return carried.size() - 1;
    }
    return carried.size();
}

const char* TakeNamesBeyondTail(std::vector<std::string>& beyond, bool namesOnly, bool& optionAmong) {
    std::vector<std::string> names;
    optionAmong = false;
    for (const std::string& argument : beyond) {
        if (argument.empty()) continue;
        if (!namesOnly && argument == "--") {
            namesOnly = true;
            continue;
        }
        // A "-" alone is a name, and so is a second "--", since the first has set namesOnly.
        if (!namesOnly && argument.size() > 1 && argument[0] == '-') {
            optionAmong = true;
            continue;
        }
        names.push_back(DosPath(argument));
        if (names.back().size() > LongestTail)
            return "a name is too long for a DOS name (at most 255 characters)";
    }
    // Reached only when every name fits; after a refusal `beyond` still holds the arguments as
    // they came.
    beyond.swap(names);
    return nullptr;
}

std::vector<uint8_t> BuildCommandTail(const std::vector<std::string>& arguments) {
    std::string text = TailText(arguments);
    // Without the cut the length byte would wrap: 256 characters would be stored as 0.
    if (text.size() > LongestTail) text.resize(LongestTail);
    // Two more bytes than the text, for the length and the CR, which the length leaves out: "a.pas
    // b" gives nine bytes, the first of them 7.
    std::vector<uint8_t> tail(text.size() + 2);
    tail[0] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i) tail[i + 1] = static_cast<uint8_t>(text[i]);
    tail.back() = '\r';
    return tail;
}
