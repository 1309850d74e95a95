// Raw message texts of setup's section, written without the tool's prefix:
// the questions, answer words and progress words that setup composes lines of.
#include "setup/messages.h"

#include "frame/frame.h"
#include "frame/messages.h"

void WriteMessageText(uint16_t number) {
    LineString text;
    MessageText(number, text);
    WriteText(MessageFile, text);
}
