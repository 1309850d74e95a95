// consolelines: a console test program. "write WORD..." starts the console
// and writes each word as a line through the standard output text; "read N"
// reads N lines through the standard input text and shows each in brackets
// on the screen, and also through DOS handle 1 when that is redirected.
#include "console/screen.h"
#include "frame/frame.h"
#include "frame/text.h"
#include "frame/textfile.h"
#include "pc/psp.h"

namespace {

// The blank-separated words of the command tail, one at a time.
struct Words {
    const uint8_t* Tail = psp::CommandTail();
    unsigned Next = 1;

    bool Take(String<127>& word) {
        word.Clear();
        while (Next <= Tail[0] && Tail[Next] == ' ') ++Next;
        while (Next <= Tail[0] && Tail[Next] != ' ') {
            word[word.Length() + 1] = static_cast<char>(Tail[Next++]);
            word.SetLength(word.Length() + 1);
        }
        return !word.Empty();
    }
};

void ReadLines(unsigned count) {
    TextFile redirected{};
    bool toHandle = !HandleIsConsole(1);
    if (toHandle) {
        AssignText(redirected, Text());
        RewriteText(redirected);
    }
    for (unsigned i = 0; i < count; ++i) {
        LineString line;
        if (!ReadTextLine(StandardInput, line)) break;
        WriteChar(StandardOutput, '[');
        WriteText(StandardOutput, line);
        WriteTextLine(StandardOutput, "]");
        if (toHandle) {
            WriteChar(redirected, '[');
            WriteText(redirected, line);
            WriteTextLine(redirected, "]");
        }
    }
    if (toHandle) CloseText(redirected);
}

}  // namespace

int main() {
    StartConsole();
    Words words;
    String<127> word;
    words.Take(word);
    if (SameText(word, "read")) {
        unsigned count = 0;
        if (words.Take(word))
            for (unsigned i = 1; i <= word.Length(); ++i) count = count * 10 + (word[i] - '0');
        ReadLines(count);
    } else {
        while (words.Take(word)) WriteTextLine(StandardOutput, word);
    }
    CloseText(StandardOutput);
    CloseText(StandardInput);
    ExitProgram(0);
}
