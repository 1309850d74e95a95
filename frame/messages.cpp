// The message database: finds the file (beside the program, along PATH, or
// the bare name; one file per country code), reads a message by its place
// among its section's lines, and prints it with prefix, argument, escapes and
// the pager. Nothing is cached and no heap memory is taken, since the
// out-of-memory hook reports through here.
#include "frame/messages.h"

#include "console/device.h"
#include "console/screen.h"
#include "console/writer.h"
#include "frame/frame.h"
#include "frame/text.h"
#include "frame/textfile.h"
#include "pc/dos.h"
#include "pc/idle.h"
#include "pc/psp.h"
#include "pc/trust.h"

String<PathCapacity(79)> DatabasePath;

namespace {

// The open database. Only one message is read at a time, and none of the
// routines here is entered again while it reads.
TextFile Database;

const char EscapeName = 'n';
const char EscapeIndent = 'e';

// Position of the first blank, 0 when the line has none.
uint16_t FirstBlank(Text line) {
    for (unsigned i = 1; i <= line.Length; ++i)
        if (line[i] == ' ') return static_cast<uint16_t>(i);
    return 0;
}

bool IsSectionLine(Text line) {
    uint16_t blank = FirstBlank(line);
    return blank != 0 && blank - 1 == MessageSection.Length() &&
           SamePrefix(line, MessageSection, static_cast<uint16_t>(blank - 1));
}

bool IsContinuation(Text line) { return FirstBlank(line) == 8 && SamePrefix(line, "(contd)", 7); }

// Everything after the first colon; the whole line when it has none.
Text AfterColon(Text line) {
    for (unsigned i = 1; i <= line.Length; ++i)
        if (line[i] == ':') return Text(line.Chars + i, static_cast<uint8_t>(line.Length - i));
    return line;
}

// Replaces `count` characters at `position` with `insert`, cutting at 255.
void ReplaceAt(LineString& text, unsigned position, unsigned count, Text insert) {
    LineString result;
    result.Clear();
    AppendString(result, Text(text.Chars(), static_cast<uint8_t>(position - 1)));
    AppendString(result, insert);
    unsigned rest = position + count;
    if (rest <= text.Length())
        AppendString(result, Text(text.Chars() + rest - 1, static_cast<uint8_t>(text.Length() - rest + 1)));
    CopyString(text, result);
}

// The argument of the message being shown is a file name.
bool ArgumentIsName;

// Read a large block at a time: a message is found by passing over most of
// the file.
char DatabaseBlock[1024];

bool OpenDatabase() {
    // The empty name would open standard input.
    if (DatabasePath.Empty()) return false;
    AssignText(Database, DatabasePath);
    SetTextBuffer(Database, DatabaseBlock, sizeof DatabaseBlock);
    ResetText(Database);
    return TakeTextError(Database) == 0;
}

// The next line of the database; false at its end or on a read error, which
// is dropped.
bool NextLine(StringRef line) {
    bool read = Database.PendingError == 0 && ReadTextLine(Database, line);
    return TakeTextError(Database) == 0 && read;
}

void CloseDatabase() {
    CloseText(Database);
    TakeTextError(Database);
}

// Reads the open database up to message `number` of MessageSection; the
// lines of other sections are passed over unread.
bool FindMessageLine(uint16_t number, StringRef line) {
    String<80> prefix;
    CopyString(prefix, MessageSection);
    AppendChar(prefix, ' ');
    while (number != 0 && Database.PendingError == 0 && SkipToLineStarting(Database, prefix) && NextLine(line))
        if (IsSectionLine(line) && --number == 0) return true;
    TakeTextError(Database);
    return false;
}

// One line's text as it prints: the argument put in for its first "$"
// (one-line messages only) and the escapes expanded. Scanning goes on after
// each inserted text, so neither the argument nor the program name can make
// it loop; an escape byte left standing after a removed one introduces the
// next escape.
void ExpandMessageLine(Text line, bool putArgument, Text argument, LineString& text) {
    CopyString(text, AfterColon(line));
    if (putArgument) {
        uint16_t dollar = 0;
        for (unsigned i = 1; i <= text.Length() && dollar == 0; ++i)
            if (text[i] == '$') dollar = static_cast<uint16_t>(i);
        if (dollar != 0) {
            ReplaceAt(text, dollar, 1, argument);
            if constexpr (NamesMarked) {
                if (ArgumentIsName) {
                    // The close first: the open moves what follows it. A
                    // name cut with the line ends with the line.
                    unsigned close = dollar + argument.Length;
                    if (close > text.Length() + 1u) close = text.Length() + 1u;
                    ReplaceAt(text, close, 0, Text(&NameCloses, 1));
                    ReplaceAt(text, dollar, 0, Text(&NameOpens, 1));
                }
            }
        }
    }
    String<8> indent;
    indent.Clear();
    for (unsigned i = 0; i < ProgramFileName.Length(); ++i) AppendChar(indent, ' ');

    unsigned i = 1;
    while (i < text.Length()) {
        if (static_cast<uint8_t>(text[i]) != MessageEscape) {
            ++i;
            continue;
        }
        char introduced = text[i + 1];
        if (introduced == EscapeName) {
            ReplaceAt(text, i, 2, ProgramFileName);
            i += ProgramFileName.Length();
        } else if (introduced == EscapeIndent) {
            ReplaceAt(text, i, 2, indent);
            i += indent.Length();
        } else {
            ReplaceAt(text, i, 1, Text());
        }
    }
}

// Prints one line's text and a line end; the screen rows it takes.
uint16_t PrintMessageLine(Text line, bool putArgument, Text argument) {
    LineString text;
    ExpandMessageLine(line, putArgument, argument, text);
    WriteTextLine(MessageFile, text);
    return RowsTaken(text);
}

// Whether the message pauses before the line read after a page that took
// `rows` screen rows (a line of the message takes as many as it needs at
// the screen's width): before a continuation line would push a row of the
// page off the top, or when the page is full, the prompt's rows (two where
// it fills a row, as the cursor wraps) kept free. A window too small for
// the prompt leaves the message unpaged.
bool PageIsFull(uint16_t rows, Text next) {
    uint16_t pageLength = WindowBottom;
    uint16_t promptRows = RowsTaken(PagePrompt);
    pageLength = static_cast<uint16_t>(promptRows > pageLength ? 0 : pageLength + 1 - promptRows);
    if (pageLength == 0) return false;
    uint16_t nextRows = 1;
    if (IsContinuation(next)) {
        LineString text;
        ExpandMessageLine(next, false, Text(), text);
        nextRows = RowsTaken(text);
    }
    return rows + nextRows > pageLength;
}

// Writes the page prompt on the screen and waits for a key: false when the
// user stops the message.
bool PauseForPage() {
    ScreenWrite(PagePrompt);
    for (;;) {
        CheckBreak();
        uint16_t key = ReadKeyCode();
        // No key yet: the time goes to other programs until one comes.
        if (key == 0) idle::GiveTimeAway();
        if (key == 3 || key == 27 || key == 'Q' || key == 'q') return false;
        if (key == ' ') break;
    }
    WriteLineEnd(MessageFile);
    // The next page fills the window as it is now.
    FollowScreenSize();
    ClearWindow();
    return true;
}

void ShowFallback(uint16_t number, Text reason) {
    LineString line;
    CopyString(line, ProgramName);
    AppendString(line, ": Error ");
    AppendDecimal(line, number);
    AppendString(line, reason);
    WriteTextLine(MessageFile, line);
}

// The tool's answer to a database that turns out missing, once: a message
// it shows while ending must not come here again.
void MissingDatabase() {
    if (void (*missing)() = DatabaseMissing) {
        DatabaseMissing = nullptr;
        missing();
    }
}

void SelectCommonSection() { CopyString(MessageSection, "(all)"); }
void SelectOwnSection() { CopyString(MessageSection, ProgramName); }

// A list of directories that may be longer than a counted string: PATH as
// the environment holds it.
struct LongList {
    const char* Chars;
    uint16_t Length;
};

// Searches the list in pieces of whole entries that a counted string holds;
// an entry longer than that names no directory DOS has.
void SearchLongList(Text name, LongList list, StringRef directory) {
    directory.Clear();
    uint16_t at = 0;
    while (at < list.Length && directory.Length() == 0) {
        uint16_t cut = at;
        uint16_t next = at;
        while (next < list.Length) {
            uint16_t end = next;
            while (end < list.Length && list.Chars[end] != ';') ++end;
            if (end - at > 255) break;
            cut = end;
            next = static_cast<uint16_t>(end + 1);
        }
        if (cut == at) {
            while (at < list.Length && list.Chars[at] != ';') ++at;
            ++at;
            continue;
        }
        SearchPathList(name, Text(list.Chars + at, static_cast<uint8_t>(cut - at)), directory, true);
        at = next;
    }
}

// The bare name is a file in the current directory; `believed` tells whether
// it may be read (pc/trust.h).
bool FoundHere(Text name, bool& believed) {
    Asciiz path;
    MakeAsciiz(name, path);
    dos::SearchRecord found;
    believed = false;
    if (dos::FindFirst(path.Chars, dos::AttrReadOnly | dos::AttrArchive, found) != dos::ErrorNone) return false;
    believed = dos::TrustedFile(path.Chars);
    return true;
}

// Finds the name along the list and then the long list, or as the bare name
// in the current directory; `directory` is the directory found, empty for
// the bare name. Only a file that may be believed is found: someone else's,
// or one in a directory others may write, is passed over; `planted` tells
// that the bare name is such a file.
bool FindAlongList(Text name, Text directoryList, LongList more, StringRef directory, bool& planted) {
    planted = false;
    SearchPathList(name, directoryList, directory, true);
    if (directory.Length() == 0) SearchLongList(name, more, directory);
    if (directory.Length() != 0) return true;
    bool believed;
    if (!FoundHere(name, believed)) return false;
    planted = !believed;
    return believed;
}

// Sets DatabasePath to the database for the country, searched along the
// lists. A country without a database of its own reads tools.ini.
void SearchDatabase(Text directoryList, LongList more) {
    String<12> name;
    CopyString(name, "tools.ini");
    LineString directory;
    bool planted = false;
    uint16_t country = LanguageCountry(CountryCode);
    if (country != 0) {
        String<5> digits;
        digits.Clear();
        AppendDecimal(digits, country);
        String<3> extension;
        extension.Clear();
        for (unsigned pad = digits.Length(); pad < 3; ++pad) AppendChar(extension, '0');
        AppendString(extension, digits);  // cut to the first three digits
        String<12> own;
        CopyString(own, name);
        ReplaceExtension(own, extension);
        bool plantedCommon;
        if (FindAlongList(own, directoryList, more, directory, planted) ||
            !FindAlongList(name, directoryList, more, directory, plantedCommon))
            CopyString(name, own);
        else
            planted = false;
    } else {
        SearchPathList(name, directoryList, directory, true);
        if (directory.Length() == 0) SearchLongList(name, more, directory);
        bool believed;
        planted = directory.Length() == 0 && FoundHere(name, believed) && !believed;
    }
    CopyString(DatabasePath, directory);
    AppendString(DatabasePath, name);
    // Found nowhere, the bare name is opened in the current directory: a file
    // there that may not be believed leaves the program without a database.
    if (planted) DatabasePath.Clear();
}

uint8_t AsciizLength(const char* chars, uint16_t limit) {
    uint16_t length = 0;
    while (length < limit && length < 255 && chars[length] != '\0') ++length;
    return static_cast<uint8_t>(length);
}

// The directory of the program's full path, without a trailing backslash.
void DirectoryOf(Text full, StringRef directory) {
    uint16_t slash = LastCharPos(full, '\\');
    CopyString(directory, Text(full.Chars, static_cast<uint8_t>(slash)));
    if (directory.Length() > 0 && directory[directory.Length()] == '\\') directory.SetLength(directory.Length() - 1);
}

}  // namespace

void ProgramDirectory(StringRef directory) {
    char path[256];
    uint16_t pathLength = psp::ProgramPath(path, sizeof path);
    DirectoryOf(Text(path, AsciizLength(path, pathLength)), directory);
}

void LocateMessageDatabase() {
    char path[256];
    uint16_t pathLength = psp::ProgramPath(path, sizeof path);
    Text full(path, AsciizLength(path, pathLength));

    uint16_t slash = LastCharPos(full, '\\');
    Text file(full.Chars + slash, static_cast<uint8_t>(full.Length - slash));
    uint16_t dot = LastCharPos(file, '.');
    CopyString(ProgramFileName, dot != 0 ? Text(file.Chars, static_cast<uint8_t>(dot - 1)) : file);
    LowerAscii(ProgramFileName);
    LineString directory;
    DirectoryOf(full, directory);

    LineString current;
    current.Clear();
    AppendChar(current, static_cast<char>('A' + dos::CurrentDrive()));
    AppendString(current, ":\\");
    char currentDirectory[PathCapacity(64) + 1];
    if (dos::CurrentDirectory(0, currentDirectory) == dos::ErrorNone)
        AppendString(current, Text(currentDirectory, AsciizLength(currentDirectory, sizeof currentDirectory)));

    // The program's own directory first, unless it is the current one: the
    // bare name finds that at the end anyway.
    LineString list;
    list.Clear();
    if (!SameText(directory, current)) AppendString(list, directory);
    // The whole of PATH, however long; no database is open yet, so its
    // block holds it.
    uint16_t searchLength = psp::Environment("PATH", DatabaseBlock, sizeof DatabaseBlock);
    SearchDatabase(list, LongList{DatabaseBlock, searchLength});
}

void LocateMessageDatabaseIn(Text directoryList) { SearchDatabase(directoryList, LongList{nullptr, 0}); }

bool MessageDatabaseFound() {
    if (!OpenDatabase()) return false;
    CloseDatabase();
    return true;
}

void (*DatabaseMissing)();

void NoteMissingDatabase() {
    ReportMissingDatabase(Text(" is missing beside the program, along PATH and in the current directory."));
    WriteLineEnd(MessageFile);
    SuccessDenied = true;
}

void EndWithoutDatabase() {
    NoteMissingDatabase();
    ExitProgram(3);
}

void ReportMissingDatabase(Text where) {
    WriteText(MessageFile, ProgramName);
    WriteText(MessageFile, ": ");
    // Not found, the path is the bare name searched for; a found file that
    // may not be believed left it empty.
    WriteName(MessageFile, DatabasePath.Empty() ? Text("tools.ini") : DatabasePath.View());
    WriteText(MessageFile, where);
}

void ShowMessage(uint16_t number, Text argument) {
    LineString first;
    if (!OpenDatabase()) {
        ShowFallback(number, " (error string database file not found)");
        MissingDatabase();
        return;
    }
    if (!FindMessageLine(number, first)) {
        ShowFallback(number, " (error string not found in database file)");
        CloseDatabase();
        return;
    }

    // A message with continuation lines prints bare and may be paged.
    bool printed = false;
    uint16_t rows = 0;  // the screen rows of this page
    LineString next;
    bool haveNext = NextLine(next);
    while (haveNext && IsContinuation(next)) {
        if (!printed) {
            rows = PrintMessageLine(first, false, Text());
            printed = true;
        }
        rows = static_cast<uint16_t>(rows + PrintMessageLine(next, false, Text()));
        haveNext = NextLine(next);
        if (!haveNext) break;
        if (Interactive && PageIsFull(rows, next)) {
            if (!PauseForPage()) {
                CloseDatabase();
                return;
            }
            rows = 0;
        }
    }
    if (!printed) {
        WriteText(MessageFile, ProgramName);
        WriteText(MessageFile, ": ");
        PrintMessageLine(first, true, argument);
        if (MessagesSpacedOffScreen || MessagesOnScreen()) WriteLineEnd(MessageFile);
    }
    CloseDatabase();
}

void ShowCommonMessage(uint16_t number, Text argument) {
    SelectCommonSection();
    ShowMessage(number, argument);
    SelectOwnSection();
}

void MessageText(uint16_t number, StringRef text) {
    text.Clear();
    if (!OpenDatabase()) {
        MissingDatabase();
        return;
    }
    LineString found;
    if (FindMessageLine(number, found)) {
        LineString next;
        if (!(NextLine(next) && IsContinuation(next))) CopyString(text, AfterColon(found));
    }
    CloseDatabase();
}

void CommonMessageText(uint16_t number, StringRef text) {
    SelectCommonSection();
    MessageText(number, text);
    SelectOwnSection();
}

bool MessagesOnScreen() { return MessageFile.OpenHandler == ScreenOpen; }

void EndLineBeforeMessage() {
    if (MessagesSpacedOffScreen || MessagesOnScreen()) WriteLineEnd(MessageFile);
}

void ShowMarkedNameMessage(uint16_t number, Text name, bool common) {
    ArgumentIsName = true;
    if (common) ShowCommonMessage(number, name);
    else ShowMessage(number, name);
    ArgumentIsName = false;
}

void WriteMarkedName(TextFile& stream, Text name) {
    WriteChar(stream, NameOpens);
    WriteText(stream, name);
    WriteChar(stream, NameCloses);
}

void WriteNameLine(TextFile& stream, Text name, bool nullEnded) {
    if constexpr (NamesMarked) WriteChar(stream, ListedNameOpens);
    WriteText(stream, name);
    if constexpr (NamesMarked) WriteChar(stream, NameCloses);
    if (nullEnded) WriteChar(stream, '\0');
    else WriteLineEnd(stream);
}

Text DisplayName(Text name) { return name.Empty() ? Text("<stdin>") : name; }
