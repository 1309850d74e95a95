// countdown: prints how many days are left from today until 1 January of the
// next year that is a multiple of 1000. Every word of the line comes from the
// message database; the tool adds only the number. A command line that asks
// for nothing but help or the version gets that instead.
#include "countdown/calendar.h"
#include "countdown/request.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/version.h"
#include "pc/dos.h"
#include "pc/psp.h"

namespace {

// The line's texts: before the number, after it, the plural ending (left
// out for exactly one day), and the end of the line.
enum : uint16_t { TextBefore = 1, TextAfter = 2, TextPlural = 3, TextEnd = 4 };
// The help text; 2 is taken by the line's texts.
const uint16_t MessageHelp = 5;

void WriteMessageText(uint16_t number) {
    LineString text;
    MessageText(number, text);
    WriteText(OutputFile, text);
}

}  // namespace

int main() {
    StartTool("countdown");
    // The line, the help and the version are all texts of the database.
    if (!MessageDatabaseFound()) EndWithoutDatabase();
    switch (RequestOfTail(psp::CommandTail())) {
    case Request::Help:
        ShowMessage(MessageHelp);
        ExitProgram(0);
    case Request::Version:
        ShowVersion();
        ExitProgram(0);
    case Request::Count:
        break;
    }
    dos::Date date = dos::GetDate();
    CalendarDate today = {date.Year, date.Month, date.Day};
    CalendarDate target = {TargetYearOf(today.Year), 1, 1};
    int32_t daysLeft = DaysBetween(target, today);

    WriteMessageText(TextBefore);
    WriteChar(OutputFile, ' ');
    WriteDecimal(OutputFile, daysLeft);
    WriteMessageText(TextAfter);
    if (daysLeft != 1) WriteMessageText(TextPlural);
    WriteMessageText(TextEnd);
    WriteLineEnd(OutputFile);
    ExitProgram(0);
}
