// Reading the table of end-to-end cases: blocks that start with "case",
// one keyword and its value per line, C-style escapes in the contents.
#include "table.h"

#include "cp437.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace cases {
namespace {

bool Unescape(const std::string& text, std::string& out) {
    // Cleared before `text` is read, so the two must be different strings; ReadTable keeps `raw`
    // and `value` apart for this.
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 's': out += ' '; break;
        case '\\': out += '\\'; break;
        case 'x':
            if (i + 2 >= text.size()) return false;
            // Exactly two characters are taken, so \x41B is the letter A followed by a plain B.
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
            break;
        default: return false;
        }
    }
    return true;
}

// Words at blanks outside double quotes, the quotes removed.
std::vector<std::string> ShellWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : text) {
        // A quote alone starts a word, so "" gives an empty argument, and a"b c"d gives the one
        // word ab cd. Blanks in a row give no empty words.
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank behind it. A quote left open ends here too, with the blanks after
    // it kept in the word.
    if (inWord) words.push_back(word);
    return words;
}

// `count` different words of `length` letters, a line each: W, the number
// in letters (A for 0 up to Z for 25), then Q up to the length.
std::string WordsFile(int count, int length) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // The number in the letters A to P, then Q up to the length: no
        // two numbers give one word.
        std::string word = "W";
        int n = i;
        do {
            // The lowest digit comes first: 17 gives B, then n is 1 and gives B again, so at
            // length 4 the word is WBBQ. Zero still gets its A because the test stands after the
            // body. Q is no digit, so the filling cannot be taken for a part of the number.
            word += static_cast<char>('A' + n % 16);
            n /= 16;
        } while (n > 0);
        word.resize(static_cast<size_t>(length), 'Q');
        text += word + "\r\n";
    }
    return text;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

}  // namespace

// Appends the cases of one file to `cases`. A keyword acts on the case begun last, so the loop
// keeps no state but the line number and the vector. On false `error` holds the file, the line and
// the reason, and `cases` may hold a part of the file: the caller has to drop it, as SuiteCases
// does.
bool ReadTable(const std::string& path, std::vector<Case>& cases, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    const size_t first = cases.size();  // the cases read before belong to other files
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        size_t blank = line.find(' ');
        // With no blank in the line `blank` is npos and the whole line is the keyword, with an
        // empty value: a bare "screen" is an empty row.
        std::string keyword = line.substr(0, blank);
        std::string raw = blank == std::string::npos ? "" : line.substr(blank + 1);
        // Gives false itself, so that a branch can set the message and leave in one statement.
        auto fail = [&](const std::string& why) {
            error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        // Contents take escapes; command lines and screen rows are as typed
        // and shown, backslashes of DOS paths included.
        bool escaped = keyword == "in" || keyword == "out" || keyword == "out-data";
        std::string value = raw;
        if (escaped && !Unescape(raw, value)) return fail("bad escape");
        if (keyword == "case") {
            cases.push_back(Case{});
            cases.back().Name = value;
            cases.back().File = std::filesystem::path(path).filename().string();
            cases.back().Line = number;
            continue;
        }
        // Compared with `first` and not with zero: otherwise a value at the top of a second file
        // would go to the last case of the file before.
        if (cases.size() == first) return fail("a value before the first case");
        // Fetched anew for each line, because a push_back for a new case may move the vector's
        // elements.
        Case& c = cases.back();
        if (keyword == "run") {
            size_t end = value.find(' ');
            c.Tool = value.substr(0, end);
            if (c.Tool.empty()) return fail("run without a tool");
            c.CommandLine = end == std::string::npos ? "" : value.substr(end + 1);
            // The command line is kept twice: as written, quotes included, and cut into the
            // arguments that the host runner passes one by one.
            c.Args = ShellWords(c.CommandLine);
        } else if (keyword == "date") {
            c.Date = value;
        } else if (keyword == "country") {
            c.Country = std::stoi(value);
            // The host runner writes the number behind a single 0, so 49 becomes COUNTRY=049. A
            // third country would have to fit that form or change it.
            if (c.Country != 1 && c.Country != 49) return fail("only countries 1 and 49 can be set");
        } else if (keyword == "file" || keyword == "file-after") {
            // file NAME CONTENT
            size_t split = raw.find(' ');
            // The name ends at the first blank and so can hold none itself. Only the content takes
            // escapes: in "file SUB\NEW.PAS x\r\n" the backslash of the path stays. Without
            // content the file is empty.
            std::string content;
            if (!Unescape(split == std::string::npos ? "" : raw.substr(split + 1), content)) return fail("bad escape");
            (keyword == "file" ? c.Files : c.FilesAfter).emplace_back(raw.substr(0, split), content);
        } else if (keyword == "env") {
            // env NAME=VALUE
            size_t equals = value.find('=');
            // The first = divides, so a value may contain further ones. An empty value is allowed,
            // an empty name is not.
            if (equals == 0 || equals == std::string::npos) return fail("env needs NAME=VALUE");
            c.Environment.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        } else if (keyword == "file-words") {
            // file-words NAME COUNT LENGTH
            std::istringstream words(value);
            std::string name;
            int count = 0, length = 0;
            // The lower limit leaves room for the W and three letters of the number.
            if (!(words >> name >> count >> length) || count < 1 || length < 4 || length > 255)
                return fail("file-words needs a name, a count and a length of 4 or more");
            c.Files.emplace_back(name, WordsFile(count, length));
        } else if (keyword == "files") {
            // files NAME COUNT CONTENT: the run of #s in NAME numbered from 0
            std::istringstream words(raw);
            std::string name, rest;
            int count = 0;
            size_t hashes = 0, at = 0;
            if (words >> name >> count) {
                // Only the first run of #s counts. "files A##.TXT 12 x" has `at` 1 and `hashes` 2
                // and gives A00.TXT to A11.TXT, each with the content x.
                at = name.find('#');
                while (at != std::string::npos && at + hashes < name.size() && name[at + hashes] == '#') ++hashes;
            }
            if (hashes == 0 || count < 1 || count > 10000) return fail("files needs a NAME with #s and a count");
            // The blanks before the content are skipped, so a content that begins with a blank has
            // to write it as \s.
            std::getline(words >> std::ws, rest);
            std::string content;
            if (!Unescape(rest, content)) return fail("bad escape");
            for (int n = 0; n < count; ++n) {
                std::string number = std::to_string(n);
                // Two #s reach 99; a wider number would also make the count of filling zeros below
                // wrap around.
                if (number.size() > hashes) return fail("files: the count needs more #s");
                c.Files.emplace_back(name.substr(0, at) + std::string(hashes - number.size(), '0') + number +
                                         name.substr(at + hashes),
                                     content);
            }
        } else if (keyword == "distribution") {
            c.Distribution = true;
        } else if (keyword == "present" || keyword == "absent") {
            (keyword == "present" ? c.Present : c.Absent).push_back(value);
        } else if (keyword == "program") {
            // program DIRECTORY TOOL
            size_t split = value.rfind(' ');
            // Divided at the last blank, unlike the other keywords: the directory may contain
            // blanks, the tool's name may not.
            if (split == std::string::npos) return fail("program needs a directory and a tool");
            c.Programs.emplace_back(value.substr(0, split), value.substr(split + 1));
        } else if (keyword == "unchanged") {
            c.Unchanged.push_back(value);
        } else if (keyword == "floppy-free") {
            c.FloppyFree = std::atoi(value.c_str());
        } else if (keyword == "no-temporary") {
            c.NoTemporary = true;
        } else if (keyword == "read-only" || keyword == "hidden") {
            (keyword == "read-only" ? c.ReadOnly : c.Hidden).push_back(value);
        } else if (keyword == "in") {
            c.HasInput = true;
            c.Input = value;
        } else if (keyword == "console") {
            c.Console = true;
        } else if (keyword == "keys") {
            // Divided at white space alone, without quotes; the blank itself is typed with the key
            // name Space.
            c.Keys = Words(value);
            for (const std::string& key : c.Keys) {
                unsigned code;
                // The code is thrown away here. The call only makes a misspelt key an error of the
                // table, with its line, before any tool runs.
                if (!BiosKey(key, code)) return fail("unknown key " + key);
            }
        } else if (keyword == "out" || keyword == "out-data") {
            // CheckOut tells an expected empty output from none given: a bare "out" demands that
            // nothing is written. A second "out" line replaces the first, whereas "screen" lines
            // add up.
            c.CheckOut = true;
            c.OutIsData = keyword == "out-data";
            c.OutMarked = value;
            // In data, braces are bytes of the file and no marks, so they stay.
            c.Out = c.OutIsData ? value : WithoutMarks(value);
        } else if (keyword == "screen") {
            c.CheckScreen = true;
            // Both lists grow together, so an index means the same row in each.
            c.ScreenMarked.push_back(value);
            c.Screen.push_back(WithoutMarks(value));
        } else if (keyword == "break-at-question") {
            c.BreakAtQuestion = true;
        } else if (keyword == "screen-bottom") {
            c.ScreenBottom.push_back(value);
        } else if (keyword == "machine") {
            c.Machine = value;
        } else if (keyword == "mode") {
            if (value != "40x25" && value != "80x43" && value != "80x50" && value != "page1" && value != "320x200x4" &&
                value != "640x480x16")
                return fail("unknown mode " + value);
            c.Mode = value;
        } else if (keyword == "exit") {
            c.Exit = std::stoi(value);
        } else if (keyword == "host-skip") {
            // The text is also the switch: the host runner passes over a case when it is not
            // empty, so the keyword without a reason skips nothing.
            c.HostSkip = value;
        } else if (keyword == "dos-skip") {
            c.DosSkip = value;
        } else {
            return fail("unknown keyword " + keyword);
        }
    }
    // These checks wait for the end of the file because a case's keywords may come in any order.
    // They look only at the cases this call added, and report the line of the "case" keyword.
    for (size_t i = first; i < cases.size(); ++i) {
        const Case& c = cases[i];
        if (c.Tool.empty()) {
            error = path + ":" + std::to_string(c.Line) + ": case without run";
            return false;
        }
        // PlaceFiles sets the old time on each of these files, which must exist by then. The names
        // are compared exactly, letter case included; files made by "files" and "file-words" count
        // as well.
        for (const std::string& name : c.Unchanged)
            if (std::none_of(c.Files.begin(), c.Files.end(), [&](const auto& file) { return file.first == name; })) {
                error = path + ":" + std::to_string(c.Line) + ": unchanged " + name + " is no file of the case";
                return false;
            }
        // A value from 0 up counts as set. The host runner does not read this field, nor those of
        // the checks below, so without a host-skip it would run the case under conditions the case
        // does not describe.
        if (c.FloppyFree >= 0 && c.HostSkip.empty()) {
            error = path + ":" + std::to_string(c.Line) + ": a floppy's free space needs a host-skip";
            return false;
        }
        if (!c.Hidden.empty() && c.HostSkip.empty()) {
            error = path + ":" + std::to_string(c.Line) + ": a hidden file needs a host-skip";
            return false;
        }
        if ((!c.Machine.empty() || !c.Mode.empty() || !c.ScreenBottom.empty() || c.BreakAtQuestion) &&
            c.HostSkip.empty()) {
            error = path + ":" + std::to_string(c.Line) + ": a machine, a mode, a screen's bottom or a break at a question needs a host-skip";
            return false;
        }
    }
    return true;
}

namespace {

// The marks stand around file names in expected text, because a name looks different on the host
// and under DOS while the text around it may not.
const std::string MarkOpens = "{{";
const std::string MarkCloses = "}}";

// Calls `plain` for the text between names and `name` for each name.
template <typename Plain, typename Name>
void ForEachPart(const std::string& marked, Plain plain, Name name) {
    // Text and names alternate: "File {{A.PAS}} gone" calls `plain` with "File ", `name` with
    // "A.PAS" and `plain` with " gone". `plain` may get an empty string, and it is always the last
    // call.
    size_t at = 0;
    for (;;) {
        size_t open = marked.find(MarkOpens, at);
        size_t close = open == std::string::npos ? open : marked.find(MarkCloses, open + MarkOpens.size());
        // Also reached when an opening mark has no closing one; the rest, mark included, is then
        // plain text.
        if (close == std::string::npos) {
            plain(marked.substr(at));
            return;
        }
        plain(marked.substr(at, open - at));
        name(marked.substr(open + MarkOpens.size(), close - open - MarkOpens.size()));
        at = close + MarkCloses.size();
    }
}

// A DOS name (code page 437) as the host's bytes, the way the backend turns
// a DOS path into a host path.
std::string HostNameBytes(std::string dosName) {
    // Only the letter and the colon go; the backslash after them stays and becomes the root:
    // C:\SUB\A.PAS gives /SUB/A.PAS. Another drive, or C: without a backslash, is left as it is.
    if (dosName.size() >= 3 && (dosName[0] == 'C' || dosName[0] == 'c') && dosName[1] == ':' && dosName[2] == '\\')
        dosName.erase(0, 2);
    std::replace(dosName.begin(), dosName.end(), '\\', '/');
    return HostText(dosName);
}

std::string Utf8Of(const std::string& cp437) {
    std::string out;
    for (char c : cp437) {
        // Below 0x80 the bytes pass unchanged, control characters too, so line feeds survive.
        if (static_cast<uint8_t>(c) < 0x80) out += c;
        else AppendCp437AsUtf8(out, static_cast<uint8_t>(c));
    }
    return out;
}

// A screen row's name (UTF-8, as the terminal shows code page 437) in code
// page 437: its ■ is the marker of a byte, as the tools show it.
std::string Cp437Of(const std::string& shown) {
    std::string out;
    for (size_t i = 0; i < shown.size();) {
        char32_t character;
        // A length of 0 means that no valid character starts here.
        size_t length = ReadUtf8(shown.data() + i, shown.size() - i, character);
        uint8_t code;
        if (length == 1) out += static_cast<char>(character);
        else if (length > 1 && UnicodeToCp437(character, code)) out += static_cast<char>(code);
        else out += DosText(shown.substr(i, length ? length : 1));
        // At least one byte forward, or an invalid byte would keep the loop in place for ever.
        i += length ? length : 1;
    }
    return out;
}

// Control characters in a name stay marked where a person reads it.
std::string ControlsMarked(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) AppendMarkedByte(out, static_cast<uint8_t>(c));
        else out += c;
    }
    return out;
}

}  // namespace

// The text as DOS shows it, names unchanged: "{{A.PAS}} done" gives "A.PAS done".
std::string WithoutMarks(const std::string& marked) {
    std::string out;
    ForEachPart(marked, [&](const std::string& text) { out += text; }, [&](const std::string& name) { out += name; });
    return out;
}

// The expected standard output of the host build. Line ends and code page are converted in the
// plain text only; names take their own way through HostNameBytes, so nothing is converted twice.
std::string HostOut(const std::string& marked) {
    std::string out;
    ForEachPart(
        marked,
        [&](const std::string& text) {
            // A CR goes only when an LF follows it directly within the same part: "a\r\nb" becomes
            // "a\nb", while a lone CR stays.
            std::string lines;
            for (size_t i = 0; i < text.size(); ++i)
                if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
            out += Utf8Of(lines);
        },
        [&](const std::string& name) { out += HostNameBytes(name); });
    return out;
}

// The expected standard error of a run without a console, made from the screen's rows. Names are
// first taken back to code page 437, since HostNameBytes expects a DOS name; the other text is
// used as written.
std::string HostMessages(const std::vector<std::string>& marked, const std::string& tool) {
    std::string out;
    const std::string prefix = tool + ": ";
    for (size_t i = 0; i < marked.size(); ++i) {
        ForEachPart(
            marked[i], [&](const std::string& text) { out += text; },
            [&](const std::string& name) { out += ControlsMarked(HostNameBytes(Cp437Of(name))); });
        out += "\n";
        // A one-line message's empty line is the screen's alone; the
        // fallback line of a missing message has none anywhere.
        bool message = marked[i].compare(0, prefix.size(), prefix) == 0 &&
                       marked[i].find(" (error string ") == std::string::npos;
        // Steps over the empty row: the rows "keyspeed: text" and "" give one line. When the next
        // row has text, as in a message of several rows, nothing is dropped.
        if (message && i + 1 < marked.size() && marked[i + 1].empty()) ++i;
    }
    return out;
}

// One expected row for ScreenMatches when the case ran in a terminal. Unlike HostMessages it also
// marks bytes that are no valid UTF-8.
std::string HostScreenRow(const std::string& marked) {
    std::string out;
    ForEachPart(
        marked, [&](const std::string& text) { out += text; },
        [&](const std::string& name) {
            // The host's characters; a control character or a byte of no
            // UTF-8 stays marked.
            std::string host = HostNameBytes(Cp437Of(name));
            for (size_t i = 0; i < host.size();) {
                char32_t character;
                size_t length = ReadUtf8(host.data() + i, host.size() - i, character);
                if (length == 0 || (length == 1 && character < 0x20)) {
                    std::string marked;
                    AppendMarkedByte(marked, static_cast<uint8_t>(host[i]));
                    out += Utf8Of(marked);
                    // Only one byte is passed, so a valid character right behind a bad byte is
                    // still read whole.
                    ++i;
                    continue;
                }
                out.append(host, i, length);
                i += length;
            }
        });
    return out;
}

// Letter case and drive stay as written. Where the host tells upper from lower case, the result
// fits only a file of exactly that spelling; FoundBelow is the search that ignores case.
std::string HostRelative(const std::string& dosPath) {
    std::string path = dosPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Cut to the eight characters of a DOS name: countdown gives COUNTDOW.EXE.
std::string DosProgram(const std::string& tool) {
    std::string name = tool.substr(0, 8);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name + ".EXE";
}

// True for directories as well as files, since FoundBelow accepts any entry.
bool PresentBelow(const std::string& root, const std::string& dosPath) { return !FoundBelow(root, dosPath).empty(); }

// Walks down one part of the path at a time and compares names without regard to case, as DOS
// does. The result has the host's own spelling; an empty string means not found. If two entries
// differ only in case, the first one the directory lists is taken, and the search does not come
// back to the other.
std::string FoundBelow(const std::string& root, const std::string& dosPath) {
    namespace fs = std::filesystem;
    fs::path at = root;
    std::istringstream parts(dosPath);
    std::string part;
    while (std::getline(parts, part, '\\')) {
        // Leading and doubled backslashes give empty parts, which name nothing.
        if (part.empty()) continue;
        std::error_code error;
        bool found = false;
        // With the error argument a directory that cannot be opened, or a file in the middle of
        // the path, gives an empty listing instead of an exception, and so "not found".
        for (const auto& entry : fs::directory_iterator(at, error)) {
            std::string name = entry.path().filename().string();
            // The sizes are compared first because std::equal, given only the start of `part`,
            // would otherwise read past its end.
            if (name.size() == part.size() &&
                std::equal(name.begin(), name.end(), part.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                })) {
                at = entry.path();
                found = true;
                break;
            }
        }
        if (!found) return "";
    }
    return at.string();
}

// Codes in the form of the BIOS keyboard service: scan code in the high byte, character in the low
// one, so Enter is 0x1C and 0x0D. A single character gets a high byte of 0. For an unknown name
// `code` is left untouched.
bool BiosKey(const std::string& key, unsigned& code) {
    if (key == "Enter") code = 0x1C0D;
    else if (key == "Escape") code = 0x011B;
    else if (key == "Space") code = 0x3920;
    else if (key == "C-c") code = 0x2E03;
    else if (key == "C-d") code = 0x2004;
    else if (key == "C-z") code = 0x2C1A;
    else if (key.size() == 1) code = static_cast<unsigned char>(key[0]);
    else return false;
    return true;
}

}  // namespace cases

namespace cases {

std::vector<Case> SuiteCases() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(SOURCE_DIR "/tests/cases"))
        if (entry.path().extension() == ".cases") files.push_back(entry.path().string());
    // A directory is listed in no fixed order; sorting keeps the order of the cases the same on
    // each run.
    std::sort(files.begin(), files.end());
    std::vector<Case> cases;
    for (const std::string& file : files) {
        std::string error;
        if (!ReadTable(file, cases, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            // One bad file empties the whole table, and the host test fails on an empty table, so
            // an error in a file cannot pass as fewer cases.
            return {};
        }
    }
    return cases;
}

// Compares the last rows of the screen and requires all rows above them to be empty: with 25 rows
// and 2 expected, rows 0 to 22 must be blank. Empty rows at the bottom count here, unlike in
// ScreenMatches.
bool ScreenBottomMatches(const std::vector<std::string>& expected, const std::vector<std::string>& rows,
                         std::string& shown) {
    // With fewer rows than expected the result is already false; `first` is then 0, so the
    // subtraction cannot wrap, and the loop only collects `shown`.
    bool same = rows.size() >= expected.size();
    size_t first = same ? rows.size() - expected.size() : 0;
    shown.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string row = rows[i];
        while (!row.empty() && row.back() == ' ') row.pop_back();
        if (row != (i < first ? "" : expected[i - first])) same = false;
        // The bars make blank rows and the row's end visible in the failure message.
        shown += "|" + row + "|\n";
    }
    return same;
}

std::string Where(const Case& c) { return c.File + ":" + std::to_string(c.Line) + ": " + c.Name; }

// Trailing blanks and empty rows at the bottom of the screen do not count. `expected` is not
// trimmed, so a row written there with trailing blanks never matches.
bool ScreenMatches(const std::vector<std::string>& expected, const std::vector<std::string>& rows,
                   std::string& shown) {
    bool same = true;
    std::vector<std::string> trimmed;
    for (std::string row : rows) {
        while (!row.empty() && row.back() == ' ') row.pop_back();
        trimmed.push_back(row);
    }
    while (!trimmed.empty() && trimmed.back().empty()) trimmed.pop_back();
    shown.clear();
    // The longer side decides, and a missing row counts as empty: extra text on the screen fails,
    // extra empty rows in `expected` do not.
    size_t count = std::max(expected.size(), trimmed.size());
    for (size_t i = 0; i < count; ++i) {
        std::string row = i < trimmed.size() ? trimmed[i] : "";
        // The loop goes on after a difference so that `shown` holds the whole screen.
        if (row != (i < expected.size() ? expected[i] : "")) same = false;
        shown += "|" + row + "|\n";
    }
    return same;
}

}  // namespace cases
