// DOS backend: buffered keyboard input (INT 21h 0Ah) - DOS's own line editor
// at the console, ended at once by a break, and a line read byte by byte when
// standard input is redirected; the wait for the line's first key gives the
// time away. Only buffered keyboard input may live here.
#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/idle.h"
#include "registers.h"

// start.S: the line input that a break abandons (its argument on the stack).
extern "C" {
[[gnu::regparm(0)]] uint16_t ReadConsoleLine(uint8_t* buffer);
bool AtConsoleLine();
}

namespace {

constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint8_t LineFeed = 0x0A;
constexpr uint8_t EndOfFile = 0x1A;
constexpr uint16_t StandardInput = 0;

bool InputIsConsole() {
    uint16_t information;
    if (dos::DeviceInformation(StandardInput, information)) return false;
    constexpr uint16_t console = dos::DeviceIsCharacter | dos::DeviceConsoleInput;
    return (information & console) == console;
}

// Some DOS versions wait forever for a carriage return that never comes when
// 0Ah reads a redirected file that ends, or whose lines end in a line feed
// alone. Reading the line itself, a byte at a time so that nothing past it is
// taken, ends at either line end, the end of the file and the byte 1Ah.
void ReadRedirectedLine(uint8_t* buffer) {
    uint8_t room = buffer[0] > 0 ? static_cast<uint8_t>(buffer[0] - 1) : 0;
    uint8_t count = 0;
    for (;;) {
        uint8_t byte;
        uint16_t done;
        if (dos::ReadFile(StandardInput, &byte, 1, done) || done == 0 || byte == EndOfFile) break;
        if (byte == LineFeed) break;
        if (byte == CarriageReturn) {
            // A line feed after the carriage return belongs to this line end.
            uint32_t position;
            if (dos::ReadFile(StandardInput, &byte, 1, done) == 0 && done == 1 && byte != LineFeed)
                dos::SeekFile(StandardInput, dos::SeekFromCurrent, -1, position);
            break;
        }
        if (count < room) buffer[2 + count++] = byte;
    }
    buffer[1] = count;
    if (buffer[0] > 0) buffer[2 + count] = CarriageReturn;
}

// The BIOS's keyboard buffer: head and tail offsets in the data area, the
// buffer's own bounds beside them.
constexpr uint16_t BiosDataSegment = 0x40;
enum : uint16_t { KeyHeadAt = 0x1A, KeyTailAt = 0x1C, KeyBufferStartAt = 0x80, KeyBufferEndAt = 0x82 };
constexpr uint16_t ControlCKey = 0x2E03;
constexpr uint16_t EnterKey = 0x1C0D;

// Interrupts are held off while the buffer's head or tail changes. The
// flags wait in a register, not on the stack: the compiler addresses its
// locals from SP and must find SP where it left it.
uint16_t HoldInterrupts() {
    uint16_t flags;
    asm volatile("pushfw\n\tcli\n\tpopw %0" : "=r"(flags) : : "memory");
    return flags;
}

void ReleaseInterrupts(uint16_t flags) { asm volatile("pushw %0\n\tpopfw" : : "r"(flags) : "memory", "cc"); }

void TypeKey(uint16_t key) {
    uint16_t tail = FarWord(BiosDataSegment, KeyTailAt);
    uint16_t next = static_cast<uint16_t>(tail + 2);
    if (next >= FarWord(BiosDataSegment, KeyBufferEndAt)) next = FarWord(BiosDataSegment, KeyBufferStartAt);
    if (next == FarWord(BiosDataSegment, KeyHeadAt)) return;  // full
    SetFarWord(BiosDataSegment, tail, key);
    SetFarWord(BiosDataSegment, KeyTailAt, next);
}

void DropTypedKeys() {
    uint16_t flags = HoldInterrupts();
    SetFarWord(BiosDataSegment, KeyHeadAt, FarWord(BiosDataSegment, KeyTailAt));
    ReleaseInterrupts(flags);
}

// Set while the line input waits for its first key itself, giving its time
// away (DOS's own wait would only poll the keyboard); a break ends the wait.
volatile bool AwaitingFirstKey;
volatile bool FirstKeyBroken;

bool AwaitFirstKey() {
    FirstKeyBroken = false;
    AwaitingFirstKey = true;
    uint16_t key;
    while (!FirstKeyBroken && !bios::KeyWaiting(key)) idle::GiveTimeAway();
    AwaitingFirstKey = false;
    return !FirstKeyBroken;
}

bool HoldsControlC(const uint8_t* buffer) {
    for (uint8_t i = 0; i < buffer[1]; ++i)
        if (buffer[2 + i] == 0x03) return true;
    return false;
}

}  // namespace

void dos::BufferedInput(uint8_t* buffer) {
    if (!InputIsConsole()) {
        ReadRedirectedLine(buffer);
        return;
    }
    buffer[1] = 0;
    bool broken = !AwaitFirstKey() || ReadConsoleLine(buffer) != 0;
    // A DOS that hands a typed Ctrl-C back in the line instead of breaking
    // (some emulators do) still gets the break it was.
    if (!broken && HoldsControlC(buffer)) {
        asm volatile("int $0x1B" ::: "memory");
        broken = true;
    }
    if (broken) {
        // The keys that ended the line for the break are no answer.
        DropTypedKeys();
        buffer[1] = 0;
        if (buffer[0] > 0) buffer[2] = 0x0D;
    }
}

// The keyboard's break reaches only the program's own break routine, not
// DOS, so DOS's line input would wait on for Enter: Ctrl-C and Enter typed
// into the BIOS's buffer end it, through DOS's Ctrl-C check where DOS has
// one, and through Enter where it hands the Ctrl-C back. The wait for the
// first key ends by itself.
void dos::EndLineInput() {
    if (AwaitingFirstKey) FirstKeyBroken = true;
    if (!AtConsoleLine()) return;
    uint16_t flags = HoldInterrupts();
    TypeKey(ControlCKey);
    TypeKey(EnterKey);
    ReleaseInterrupts(flags);
}
