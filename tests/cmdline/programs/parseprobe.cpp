// A tool that only reads its command line: it parses it as every tool does
// (help and errors end it there) and prints what the parser found, one item
// a line: "LETTER COUNT" with a "= value" line per occurrence, "arg TEXT",
// "exclude TEXT" and the filter fields.
#include <stdarg.h>
#include <stdio.h>

#include "cmdline/options.h"
#include "cmdline/parser.h"
#include "frame/frame.h"

namespace {

const OptionSpec ProbeOptions[] = {
    OptionRow("HELP", "", '?', 0),
    OptionRow("ALPHA", "", 'A', 0),
    OptionRow("INCLUDE", "", 'I', OptionTakesValue | OptionRepeatable),
    OptionRow("QUIET", "", 'Q', 0),
    OptionRow("KEYWORDS", "U", 'K', 0),
    OptionRow("KEYWORDS", "L", 'K', 0),
};

void Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Line(const char* format, ...) {
    char buffer[300];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length > 255) length = 255;
    WriteTextLine(OutputFile, Text(buffer, static_cast<uint8_t>(length)));
}

}  // namespace

int main() {
    StartTool("parseprobe");
    ParseCommandLine(ProbeOptions, sizeof ProbeOptions);
    for (unsigned i = 0; i < OptionLetterCount; ++i) {
        if (OptionCount[i] == 0) continue;
        Line("%c %u", static_cast<char>(FirstOptionLetter + i), OptionCount[i]);
        for (OptionValueNode* n = OptionValues[i]; n; n = n->Next) Line("= %.*s", n->Text.Length(), n->Text.Chars());
    }
    for (ArgumentNode* n = ArgumentList; n; n = n->Next) Line("arg %.*s", n->Text.Length(), n->Text.Chars());
    for (ArgumentNode* n = ExclusionList; n; n = n->Next) Line("exclude %.*s", n->Text.Length(), n->Text.Chars());
    Line("dates %04X-%04X times %04X-%04X sizes %ld-%ld attributes +%02X -%02X", FileFilter.DateFrom,
         FileFilter.DateTo, FileFilter.TimeFrom, FileFilter.TimeTo, static_cast<long>(FileFilter.SizeFrom),
         static_cast<long>(FileFilter.SizeTo), FileFilter.RequireAttributes, FileFilter.RejectAttributes);
    ExitProgram(0);
}
