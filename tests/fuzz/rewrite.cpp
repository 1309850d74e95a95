// Fuzz target: prettify's run over a source on the memory disk - the word
// list beside the program and an INCLUDE file loaded, the source rewritten
// to a named output (or in place), through a temporary file that then takes
// the output's place. Input, split at NUL bytes: the mode ('o' a new output,
// 'r' replacing an old output, 'i' in place, 'f' a disk that fills up while
// the output is written; then the disk limit's digit), prettify's options,
// the word list, the INCLUDE file (INC.TXT) and the source. A finished run
// must give an output of the source's length that differs from it only by
// case (ASCII letters, and the umlauts through their code page 437 pairs:
// no other byte from 80h up changes) and keeps every string literal's bytes
// and every directive's text after its name, and changes nothing between
// the region markers "prettify: off" and "on" (as the tests' own lexer finds
// them); every run must leave the source and any old output whole
// unless it finished, and no temporary file but the whole result that a
// failed replacement keeps (a failed write deletes its partial output).
#include <stddef.h>
#include <stdint.h>

#include <set>
#include <string>
#include <vector>

#include "cmdline/options.h"
#include "cmdline/parser.h"
#include "frame/text.h"
#include "pc/psp.h"
#include "prettify/options.h"
#include "prettify/rewrite.h"
#include "prettify/wordlists.h"
#include "support/check.h"
#include "support/harness.h"
#include "support/memorydisk.h"
#include "support/pascal_strings.h"

namespace {

const std::string Source = "C:\\SRC\\IN.PAS";
const std::string Output = "C:\\SRC\\OUT.PAS";
const std::string OldOutput = "old output\r\n";

struct Run {
    uint8_t Tail[128];
    ArgumentNode Arguments[2];
    bool Finished;  // RewriteFile returned
};

// What prettify's main program does after its start.
void Prettify(void* context) {
    Run& run = *static_cast<Run*>(context);
    if (ParseOptionsInTail(run.Tail, PrettifyOptions, sizeof PrettifyOptions) != 0) return;
    ChooseCaseStyles();
    Words.Init(sizeof(void*));
    if (!LoadWordLists()) return;
    RewriteFile(&run.Arguments[0]);
    run.Finished = true;
}

std::string ListPath() {
    char own[256];
    uint16_t length = psp::ProgramPath(own, sizeof own);
    std::string path(own, length);
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot > path.rfind('\\')) path.erase(dot);
    return path + ".ini";
}

// Whether a byte may come out as another: an ASCII letter in its other
// case, or an umlaut of code page 437 as its other case (which a listed
// word's own spelling brings). No other byte from 80h up is ever written
// over.
bool SameButCase(char a, char b) {
    if (a == b) return true;
    auto folded = [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 'a' && u <= 'z') return static_cast<unsigned char>(u - 32);
        if (u == 0x84) return static_cast<unsigned char>(0x8E);
        if (u == 0x94) return static_cast<unsigned char>(0x99);
        if (u == 0x81) return static_cast<unsigned char>(0x9A);
        return u;
    };
    unsigned char fa = folded(a);
    bool letter = (fa >= 'A' && fa <= 'Z') || fa == 0x8E || fa == 0x99 || fa == 0x9A;
    return letter && fa == folded(b);
}

std::string Content(const std::string& path) {
    std::string content;
    return memorydisk::Get(path, content) ? content : "<gone>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = harness::Parts(data, size, 5);
    const std::string& control = parts[0];
    char mode = control.empty() ? 'o' : control[0];
    size_t limit = control.size() > 1 ? static_cast<size_t>(static_cast<uint8_t>(control[1])) * 64 : 0;
    const std::string& options = parts[1];
    const std::string& source = parts[4];

    // The words of one run live until its end: every input starts afresh.
    harness::Fresh();
    memorydisk::Clear();
    memorydisk::Put(ListPath(), parts[2]);
    memorydisk::Put("C:\\SRC\\INC.TXT", parts[3]);
    memorydisk::Put(Source, source);
    bool inPlace = mode == 'i';
    bool oldOutput = mode == 'r' || mode == 'f';
    if (oldOutput) memorydisk::Put(Output, OldOutput);
    std::vector<std::string> before = memorydisk::Paths();
    if (mode == 'f') memorydisk::LimitSize(parts[2].size() + parts[3].size() + source.size() + OldOutput.size() + limit);

    Run run = {};
    harness::CommandTail(run.Tail, options);
    const std::string& target = inPlace ? Source : Output;
    CopyString(run.Arguments[0].Text, Text(Source.data(), static_cast<uint8_t>(Source.size())));
    CopyString(run.Arguments[1].Text, Text(target.data(), static_cast<uint8_t>(target.size())));
    run.Arguments[0].Next = &run.Arguments[1];

    int end = harness::Run(Prettify, &run);
    std::vector<std::string> after = memorydisk::Paths();
    if (run.Finished) {
        std::string result = Content(target);
        Require(memorydisk::OpenHandles() == 0, "a file was left open");
        Require(after.size() == before.size() + (oldOutput || inPlace ? 0 : 1), "a temporary file was left");
        Require(result.size() == source.size(), "the output's length differs from the source's");
        for (size_t i = 0; i < source.size(); ++i)
            Require(SameButCase(source[i], result[i]), "the output differs by more than case at " + std::to_string(i));
        support::PascalLexis lexis = support::ReadPascal(source);
        for (const auto& [begin, end] : lexis.Strings)
            Require(result.compare(begin, end - begin, source, begin, end - begin) == 0,
                    "the string literal at " + std::to_string(begin) + " changed");
        for (const auto& [begin, end] : lexis.Verbatim)
            Require(result.compare(begin, end - begin, source, begin, end - begin) == 0,
                    "the directive text at " + std::to_string(begin) + " changed");
        for (const auto& [begin, end] : lexis.Regions)
            Require(result.compare(begin, end - begin, source, begin, end - begin) == 0,
                    "the region left alone at " + std::to_string(begin) + " changed");
        if (!inPlace) Require(Content(Source) == source, "the source changed");
        return 0;
    }
    // Anything short of a finished rewrite keeps the user's files whole.
    Require(end == harness::NoExit || end == 1 || end == 3 || end == 4, "an end with code " + std::to_string(end));
    Require(Content(Source) == source, "the source was changed or lost");
    if (oldOutput) Require(Content(Output) == OldOutput, "the old output was changed or lost");
    // Only a replacement that failed keeps a file of its own: the whole
    // result. A write that failed deletes what it wrote.
    std::set<std::string> known(before.begin(), before.end());
    unsigned extra = 0;
    for (const auto& path : after) {
        if (known.count(path) != 0) continue;
        ++extra;
        Require(Content(path).size() == source.size(), "a partial temporary file was left: " + path);
    }
    Require(extra <= (end == 4 ? 1u : 0u), "a temporary file was left (exit " + std::to_string(end) + ")");
    return 0;
}
