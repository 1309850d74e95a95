// Raw message texts of setup's section, written without the tool's prefix:
// the questions, answer words and progress words that setup composes lines
// of; and messages about a path, which never lose their end to a long one.
#include "setup/messages.h"

#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/text.h"

void WriteMessageText(uint16_t number) {
    LineString text;
    MessageText(number, text);
    WriteText(MessageFile, text);
}

void ShowPathMessage(uint16_t number, Text path) {
    LineString text;
    MessageText(number, text);
    // The line holds 255 characters: the path gives way, so that the words
    // after it ("does not exist.") still show. Its end names it best.
    // The marks around a name take their room too.
    unsigned room = 255 - (text.Length() > 0 ? text.Length() - 1 : 0) - (NamesMarked ? 2 : 0);
    if (path.Length <= room || room <= 3) {
        ShowNameMessage(number, path);
        return;
    }
    LineString shortened;
    CopyString(shortened, Text("..."));
    unsigned kept = room - 3;
    AppendString(shortened, Text(path.Chars + path.Length - kept, static_cast<uint8_t>(kept)));
    ShowNameMessage(number, shortened);
}
