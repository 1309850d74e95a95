// The end-to-end cases of the tools, read from one table that the host
// runner and the DOSBox runner both execute. See tools.cases for the form;
// the cases of one concern may keep a file of their own beside it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace cases {

struct Case {
    std::string Name;
    std::string File;                 // the table file that holds it, by its base name
    int Line = 0;                     // where the case starts in that file
    std::string Tool;                 // the tool's name: countdown, keyspeed, prettify, setup
    std::string CommandLine;          // as typed at DOS's prompt, after the tool's name
    std::vector<std::string> Args;    // its words, double quotes removed, as a shell passes them
    std::string Date;                 // YYYY-MM-DD, or empty for today
    int Country = 1;                  // the DOS country code: 1 or 49
    std::vector<std::pair<std::string, std::string>> Environment;  // variables set for the run
    std::vector<std::pair<std::string, std::string>> Files;  // in the working directory before the run
    std::vector<std::string> ReadOnly;  // of those files, the ones marked read-only
    std::vector<std::string> Hidden;    // and hidden (DOS only: the host has no such mark)
    int FloppyFree = -1;              // KB free on a floppy image of the case's own (DOSBox only)
    bool NoTemporary = false;         // the run leaves no .TMP file in its directory tree
    bool Distribution = false;        // the working directory starts as a copy of the
                                      // distribution, and the tool is its bin's
    bool HasInput = false;            // standard input redirected from this text
    std::string Input;
    bool Console = false;             // standard output on the screen rather than redirected
    std::vector<std::string> Keys;    // keys typed ahead: Enter, Escape, Space, C-c or one character
    bool BreakAtQuestion = false;     // Ctrl-Break as the tool's first line input begins (DOSBox only)
    bool CheckOut = false;            // the redirected standard output, byte for byte
    std::string Out;                  // as DOS writes it: the names' marks taken out
    std::string OutMarked;            // as the table gives it, the names marked
    bool OutIsData = false;           // the bytes of a file, the same on both machines
    bool CheckScreen = false;         // the screen's rows (messages go there on DOS)
    std::vector<std::string> Screen;  // as DOS shows them
    std::vector<std::string> ScreenMarked;
    std::vector<std::string> ScreenBottom;  // the screen's last rows, every row above them blank
    std::string Machine;              // the PC DOSBox emulates (its machine= setting), or empty
    std::string Mode;                 // the text mode set before the run: 40x25, 80x43, 80x50 or page1
    std::vector<std::pair<std::string, std::string>> FilesAfter;  // files as the run leaves them
    std::vector<std::string> Present;   // paths (DOS form, any case) that the run leaves
    std::vector<std::string> Absent;    // and that it leaves not there
    std::vector<std::string> Unchanged; // files of the case that the run must not write
    std::vector<std::pair<std::string, std::string>> Programs;  // directory, tool: its program there
    int Exit = 0;
    std::string HostSkip;             // why the host cannot run the case
    std::string DosSkip;              // why DOSBox cannot run it
};

// In out and screen values a file name stands between {{ and }}: DOS
// writes it as it stands, the host as the host names the file.
std::string WithoutMarks(const std::string& marked);
// The expected output as the host writes it: CR LF as LF, code page 437 as
// UTF-8, each marked name in the host's form (C:\ the root, / for \, a
// byte marked as \xFE and two digits as that byte).
std::string HostOut(const std::string& marked);
// The screen's rows of a case (UTF-8, as the terminal shows them) as the
// host's standard error carries them: a line each, names in the host's
// form, and no empty line after a one-line message of the tool.
std::string HostMessages(const std::vector<std::string>& marked, const std::string& tool);
// One such row as the host's terminal shows it, names in the host's form.
std::string HostScreenRow(const std::string& marked);

// All cases of the table; a malformed line fails the read with its number.
bool ReadTable(const std::string& path, std::vector<Case>& cases, std::string& error);

// A tool's program name on DOS (eight characters, .EXE).
std::string DosProgram(const std::string& tool);

// A relative DOS path (backslashes) as a relative host path.
std::string HostRelative(const std::string& dosPath);

// Whether a relative DOS path names a file or directory below `root` on the
// host, each part matched in any case.
bool PresentBelow(const std::string& root, const std::string& dosPath);
// The host path of that file or directory; empty when there is none.
std::string FoundBelow(const std::string& root, const std::string& dosPath);

// The key's BIOS code (scan code high, character low).
bool BiosKey(const std::string& key, unsigned& code);

}  // namespace cases

namespace cases {

// The table of the suite's cases: every *.cases file of tests/cases, in
// the order of their names.
std::vector<Case> SuiteCases();

// Whether the screen's last rows are the expected ones (trailing blanks
// cut) and every row above them is blank.
bool ScreenBottomMatches(const std::vector<std::string>& expected, const std::vector<std::string>& rows,
                         std::string& shown);

// "file:line: name", for a failure's trace.
std::string Where(const Case& c);

// Whether screen rows (trailing blanks cut) begin with the expected ones and
// are blank after them; `shown` gets the rows for the failure message.
bool ScreenMatches(const std::vector<std::string>& expected, const std::vector<std::string>& rows,
                   std::string& shown);

}  // namespace cases
