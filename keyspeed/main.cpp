// keyspeed: sets the keyboard's typematic delay (0 to 3, quarter seconds from
// 250 ms) and repeat rate (0 to 31, from 30 down to 2 characters a second)
// through the keyboard BIOS. DELAY is checked completely before REPEAT.
#include "cmdline/options.h"
#include "cmdline/parser.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "keyspeed/number.h"
#include "pc/bios.h"

namespace {

constexpr OptionSpec KeyspeedOptions[] = {
    OptionRow("HELP", "", '?', 0),
    VersionRow,
    OptionRow("DELAY", "", 'D', OptionTakesValue),
    OptionRow("REPEAT", "", 'R', OptionTakesValue),
};

enum : uint16_t {
    MessageNoArguments = 1,
    MessageDelayNotNumber = 3,
    MessageDelayOutOfRange = 4,
    MessageRepeatNotNumber = 5,
    MessageRepeatOutOfRange = 6,
};

// The first value of the option, or the default when it was not given;
// a value that is no number or lies outside 0 to most ends the run.
uint8_t SettingFromOption(char letter, uint8_t fallback, int32_t most, uint16_t notNumber, uint16_t outOfRange) {
    unsigned index = LetterIndex(letter);
    if (OptionCount[index] == 0) return fallback;
    int32_t number;
    if (!ParseNumber(OptionValues[index]->Text, number)) {
        ShowMessage(notNumber);
        ExitProgram(1);
    }
    if (number < 0 || number > most) {
        ShowMessage(outOfRange);
        ExitProgram(1);
    }
    return static_cast<uint8_t>(number);
}

}  // namespace

int main() {
    StartTool("keyspeed");
    DatabaseMissing = NoteMissingDatabase;
    ParseCommandLine(KeyspeedOptions, sizeof KeyspeedOptions);
    if (ArgumentCount != 0 || ExclusionCount != 0) {
        ShowMessage(MessageNoArguments);
        ExitProgram(1);
    }
    uint8_t delay = SettingFromOption('D', 1, 3, MessageDelayNotNumber, MessageDelayOutOfRange);
    uint8_t rate = SettingFromOption('R', 10, 31, MessageRepeatNotNumber, MessageRepeatOutOfRange);
    bios::SetTypematic(delay, rate);
    ExitProgram(0);
}
