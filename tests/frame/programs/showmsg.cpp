// A test program for the frame and the message database. Its command line is
// a tool name (the section and prefix it starts with) and then steps, done in
// order:
//   N or N,ARG     ShowMessage of message N, with the argument ARG
//   cN or cN,ARG   ShowCommonMessage
//   tN             "[" MessageText of N "]" to OutputFile
//   state          Interactive, DatabasePath, ProgramFileName, MessageSection,
//                  CountryCode and PagePrompt to OutputFile
//   key            one ReadKeyCode, at once, to OutputFile
//   keys           the codes of the keys typed, until Esc
//   oom            allocates until the heap runs out
//   wait           writes to the screen until the program is broken off
//   break          a Ctrl-Break, as the keyboard interrupt delivers it to the
//                  INT 1Bh handler, and no safe point after it
// With the single word "oomstart" it instead starts the console, takes all the
// heap and only then starts the frame, so that opening the output files
// runs out of memory.
#include "console/screen.h"
#include "console/writer.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "pc/heap.h"
#include "pc/psp.h"

namespace {

LineString tail;
unsigned next = 1;

// The next blank-separated word of the command tail; false when none is left.
bool NextWord(LineString& word) {
    word.Clear();
    while (next <= tail.Length() && tail[next] == ' ') ++next;
    while (next <= tail.Length() && tail[next] != ' ') AppendChar(word, tail[next++]);
    return word.Length() != 0;
}

// The number at the front of a word from position `from`, and where the
// argument after ',' starts (0 when there is none).
uint16_t NumberOf(const LineString& word, unsigned from, unsigned& argument) {
    uint16_t number = 0;
    unsigned i = from;
    while (i <= word.Length() && word[i] >= '0' && word[i] <= '9')
        number = static_cast<uint16_t>(number * 10 + (word[i++] - '0'));
    argument = i <= word.Length() && word[i] == ',' ? i + 1 : 0;
    return number;
}

void WriteNamed(const char* name, Text value) {
    LineString line;
    line.Clear();
    while (*name) AppendChar(line, *name++);
    AppendChar(line, '=');
    AppendString(line, value);
    WriteTextLine(OutputFile, line);
}

void WriteNumber(const char* name, int32_t value) {
    LineString text;
    text.Clear();
    AppendDecimal(text, value);
    WriteNamed(name, text);
}

void Step(const LineString& word) {
    if (SameText(word, "state")) {
        WriteNumber("interactive", Interactive ? 1 : 0);
        WriteNamed("database", DatabasePath);
        WriteNamed("file", ProgramFileName);
        WriteNamed("section", MessageSection);
        WriteNumber("country", CountryCode);
        WriteNamed("prompt", PagePrompt);
    } else if (SameText(word, "key")) {
        WriteNumber("key", ReadKeyCode());
    } else if (SameText(word, "keys")) {
        WriteTextLine(OutputFile, "reading keys");
        for (;;) {
            CheckBreak();
            uint16_t key = ReadKeyCode();
            if (key == 0) continue;
            WriteNumber("key", key);
            if (key == 27) break;
        }
    } else if (SameText(word, "oom")) {
        for (;;) heap::Allocate(1000);
    } else if (SameText(word, "break")) {
        BreakHandler();
    } else if (SameText(word, "wait")) {
        WriteTextLine(OutputFile, "waiting");
        for (;;) {
            WriteText(OutputFile, ".");
            WaitMilliseconds(20);
        }
    } else {
        unsigned argument;
        bool common = word[1] == 'c';
        bool raw = word[1] == 't';
        uint16_t number = NumberOf(word, common || raw ? 2 : 1, argument);
        Text value = argument ? Text(word.Chars() + argument - 1, static_cast<uint8_t>(word.Length() - argument + 1))
                              : Text();
        if (raw) {
            LineString text;
            MessageText(number, text);
            LineString line;
            CopyString(line, "[");
            AppendString(line, text);
            AppendChar(line, ']');
            WriteTextLine(OutputFile, line);
        } else if (common) {
            ShowCommonMessage(number, value);
        } else {
            ShowMessage(number, value);
        }
    }
}

}  // namespace

int main() {
    const uint8_t* commandTail = psp::CommandTail();
    tail.Clear();
    AppendString(tail, Text(reinterpret_cast<const char*>(commandTail + 1), commandTail[0]));

    LineString word;
    NextWord(word);
    if (SameText(word, "oomstart")) {
        StartConsole();
        while (heap::LargestFree() >= 8) heap::Allocate(heap::LargestFree());
        InitFrame();
        WriteTextLine(OutputFile, "started");
        ExitProgram(0);
    }
    StartTool(word);
    while (NextWord(word)) Step(word);
    ExitProgram(0);
}
