// Fuzz target: what the host backend reads from outside the program. Input,
// split at NUL bytes: the bytes a terminal sends (keys, and a cursor report
// when one is awaited); the host's arguments, separated by 1Fh; a host path.
// Decoding must move through the bytes, a key at a time, and never past
// them; a cursor report's numbers stay bounded; arguments are either refused
// or carried by a tail of the counted length that the tokenizer reads back
// as the same arguments; a host path's DOS form holds no slash.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "cmdline/options.h"
#include "cmdline/parser.h"
#include "pc/host/keymap.h"
#include "pc/host/paths.h"
#include "pc/host/tail.h"
#include "support/check.h"
#include "support/harness.h"

namespace {

const OptionSpec NoOptions[] = {OptionRow("HELP", "", '?', 0)};

void DecodeTerminalBytes(const std::string& input) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(input.data());
    for (bool settled : {false, true}) {
        size_t at = 0;
        while (at < input.size()) {
            DecodedKey key = DecodeKey(bytes + at, input.size() - at, settled);
            Require(key.Length <= input.size() - at, "a key longer than the bytes");
            if (key.Length == 0) {
                Require(!settled, "no key from settled bytes");
                break;
            }
            at += key.Length;
        }
    }
    for (size_t at = input.find("\033["); at != std::string::npos; at = input.find("\033[", at + 1)) {
        CursorReport report = ScanCursorReport(bytes + at, input.size() - at);
        Require(report.Length <= input.size() - at, "a report longer than the bytes");
        Require(report.Row >= -1 && report.Row <= 99999 && report.Column >= -1 && report.Column <= 99999,
                "a report's numbers unbounded");
    }
}

// An argument the tokenizer must give back as it was: a plain word (no
// option, response file or filter, which it reads as such) of letters,
// digits and the characters that the tail must quote.
bool PlainArgument(const std::string& argument) {
    if (argument.empty() || argument.size() > 79) return false;
    char first = argument[0];
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return false;
    for (char c : argument) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letter && c != '.' && c != '_' && c != ' ' && c != '\t' && c != '=' && c != '"' && c != '\'')
            return false;
    }
    return true;
}

struct Parse {
    const uint8_t* Tail;
    uint8_t Code;
};

void ParseTail(void* context) {
    Parse& parse = *static_cast<Parse*>(context);
    parse.Code = ParseOptionsInTail(parse.Tail, NoOptions, sizeof NoOptions);
}

void CarryArguments(const std::string& input) {
    std::vector<std::string> arguments(1);
    for (char c : input) {
        if (c == '\x1F') arguments.emplace_back();
        else arguments.back() += c;
    }
    if (TailRefusal(arguments) != nullptr) return;
    std::vector<uint8_t> tail = BuildCommandTail(arguments);
    Require(tail.size() == tail[0] + 2u && tail.back() == 0x0D, "a tail of another length than it counts");
    bool plain = true;
    for (const std::string& argument : arguments) plain = plain && PlainArgument(argument);
    if (!plain) return;
    harness::Fresh();
    Parse parse = {tail.data(), 0};
    Require(harness::Run(ParseTail, &parse) == harness::NoExit, "parsing a tail ended the program");
    Require(parse.Code == 0, "a tail of plain arguments does not parse: " + std::to_string(parse.Code));
    std::vector<std::string> read;
    for (const ArgumentNode* node = ArgumentList; node; node = node->Next)
        read.emplace_back(node->Text.Chars(), node->Text.Length());
    Require(read == arguments, "the tail does not give the arguments back");
}

void TranslatePath(const std::string& hostPath) {
    std::string dosPath = DosPath(hostPath);
    Require(dosPath.find('/') == std::string::npos, "a slash in a DOS path: " + dosPath);
    if (!hostPath.empty() && hostPath[0] == '/') Require(dosPath.rfind("C:\\", 0) == 0, "an absolute path off C:");
    std::string back;
    HostPath(dosPath.c_str(), back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = harness::Parts(data, size, 3);
    DecodeTerminalBytes(parts[0]);
    CarryArguments(parts[1]);
    TranslatePath(parts[2]);
    return 0;
}
