// Host backend: terminal input bytes to BIOS key codes - single bytes by the
// PC keyboard's scan codes, the xterm, tmux and Linux console escape sequences
// of the cursor block and the function keys, and UTF-8 characters through code
// page 437. Only the decoding of terminal input may live here.
#include "keymap.h"

#include "cp437.h"

namespace {

constexpr uint8_t Escape = 0x1B;

// The scan code of the key that types each ASCII code on a US keyboard; the
// control codes are Ctrl with their letter, except Backspace (08h and the DEL
// that most terminals send for it), Tab, Enter and Esc.
constexpr uint8_t ScanCodes[128] = {
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x0E, 0x0F, 0x1C, 0x25, 0x26, 0x1C, 0x31, 0x18,  // 00h
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x01, 0x2B, 0x1B, 0x07, 0x0C,  // 10h
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // 20h
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 30h
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // 40h
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // 50h
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // 60h
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29, 0x0E,  // 70h
};

// Keys of the grey cursor block: the BIOS gives E0h as their character.
enum : uint8_t {
    ScanHome = 0x47, ScanUp = 0x48, ScanPageUp = 0x49, ScanLeft = 0x4B, ScanRight = 0x4D,
    ScanEnd = 0x4F, ScanDown = 0x50, ScanPageDown = 0x51, ScanInsert = 0x52, ScanDelete = 0x53,
};
// Function keys, and Shift-Tab, have no character at all.
enum : uint8_t { ScanF1 = 0x3B, ScanF11 = 0x85, ScanF12 = 0x86, ScanBackTab = 0x0F };

constexpr uint16_t Grey(uint8_t scan) { return static_cast<uint16_t>(scan << 8 | 0xE0); }
constexpr uint16_t Function(uint8_t scan) { return static_cast<uint16_t>(scan << 8); }
constexpr uint16_t FunctionKey(unsigned n) {  // F1 to F12
    if (n <= 10) return Function(static_cast<uint8_t>(ScanF1 + n - 1));
    return Function(n == 11 ? ScanF11 : ScanF12);
}

// Alt with a key, which terminals send as ESC and the key's character: the
// BIOS gives the key's scan code and no character, and for the digit row
// codes of their own (Alt-1 78h to Alt-0 81h, Alt-- 82h, Alt-= 83h).
uint16_t AltKey(uint8_t c) {
    if (c >= '1' && c <= '9') return static_cast<uint16_t>((0x78 + c - '1') << 8);
    switch (c) {
    case '0': return 0x8100;
    case '-': case '_': return 0x8200;
    case '=': case '+': return 0x8300;
    default: return static_cast<uint16_t>(ScanCodes[c] << 8);
    }
}

// An ESC that starts nothing complete is the Esc key by itself; what followed
// it is read as keys of its own.
DecodedKey EscapeAlone(bool settled) {
    if (!settled) return {0, 0};
    return {1, KeyOfByte(Escape)};
}

// The final letters shared by CSI and SS3: cursor keys, Home, End, F1-F4, Shift-Tab.
uint16_t KeyOfFinal(uint8_t final) {
    switch (final) {
    case 'A': return Grey(ScanUp);
    case 'B': return Grey(ScanDown);
    case 'C': return Grey(ScanRight);
    case 'D': return Grey(ScanLeft);
    case 'H': return Grey(ScanHome);
    case 'F': return Grey(ScanEnd);
    case 'P': return FunctionKey(1);
    case 'Q': return FunctionKey(2);
    case 'R': return FunctionKey(3);
    case 'S': return FunctionKey(4);
    case 'Z': return Function(ScanBackTab);
    default: return 0;
    }
}

// ESC [ number ~, as xterm, tmux, rxvt and the Linux console send it.
uint16_t KeyOfTilde(unsigned number) {
    switch (number) {
    case 1: case 7: return Grey(ScanHome);
    case 2: return Grey(ScanInsert);
    case 3: return Grey(ScanDelete);
    case 4: case 8: return Grey(ScanEnd);
    case 5: return Grey(ScanPageUp);
    case 6: return Grey(ScanPageDown);
    case 11: case 12: case 13: case 14: case 15: return FunctionKey(number - 10);
    case 17: case 18: case 19: case 20: case 21: return FunctionKey(number - 11);
    case 23: return FunctionKey(11);
    case 24: return FunctionKey(12);
    default: return 0;
    }
}

// ESC [ parameters intermediates final. Modifiers in the parameters (Ctrl,
// Shift) are read past: the key is taken as if pressed alone.
DecodedKey DecodeCsi(const uint8_t* bytes, size_t count, bool settled) {
    size_t i = 2;
    unsigned first = 0;
    bool inFirst = true;
    while (i < count && bytes[i] >= 0x30 && bytes[i] <= 0x3F) {
        // A number too long for any key stays one that names none.
        if (bytes[i] >= '0' && bytes[i] <= '9' && inFirst) first = first < 1000 ? first * 10 + (bytes[i] - '0') : 1000;
        else inFirst = false;
        ++i;
    }
    while (i < count && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
    if (i == count) return EscapeAlone(settled);
    uint8_t final = bytes[i];
    if (final < 0x40 || final > 0x7E) return EscapeAlone(true);
    // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
    if (final == '[' && i == 2) {
        if (count == 3) return EscapeAlone(settled);
        uint8_t letter = bytes[3];
        return {4, letter >= 'A' && letter <= 'E' ? FunctionKey(letter - 'A' + 1) : uint16_t(0)};
    }
    uint16_t key = final == '~' ? KeyOfTilde(first) : KeyOfFinal(final);
    return {i + 1, key};
}

// ESC O final, the application-mode form of the same keys.
DecodedKey DecodeSs3(const uint8_t* bytes, size_t count, bool settled) {
    size_t i = 2;
    while (i < count && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
    if (i == count) return EscapeAlone(settled);
    uint8_t final = bytes[i];
    if (final < 0x40 || final > 0x7E) return EscapeAlone(true);
    uint16_t key = final == 'M' ? KeyOfByte('\r') : KeyOfFinal(final);
    return {i + 1, key};
}

// A character beyond ASCII: the code page 437 code that shows it, no scan code.
DecodedKey DecodeUtf8(const uint8_t* bytes, size_t count, bool settled) {
    uint8_t lead = bytes[0];
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t c = lead & (0x7F >> length);
    if (length == 1 || lead > 0xF4) return {1, lead};  // not a lead byte: taken as it is
    for (size_t i = 1; i < length; ++i) {
        if (i == count) return settled ? DecodedKey{1, lead} : DecodedKey{0, 0};
        if ((bytes[i] & 0xC0) != 0x80) return {1, lead};
        c = c << 6 | (bytes[i] & 0x3F);
    }
    uint8_t code;
    if (!UnicodeToCp437(c, code)) return {length, 0, true};
    return {length, code};
}

}  // namespace

uint16_t KeyOfByte(uint8_t byte) {
    if (byte == 0x7F) return static_cast<uint16_t>(ScanCodes[byte] << 8 | 0x08);
    if (byte >= 0x80) return byte;
    return static_cast<uint16_t>(ScanCodes[byte] << 8 | byte);
}

DecodedKey DecodeKey(const uint8_t* bytes, size_t count, bool settled) {
    if (count == 0) return {0, 0};
    if (bytes[0] == Escape) {
        if (count == 1) return EscapeAlone(settled);
        if (bytes[1] == '[') return DecodeCsi(bytes, count, settled);
        if (bytes[1] == 'O') return DecodeSs3(bytes, count, settled);
        if (bytes[1] > ' ' && bytes[1] < 0x7F) return {2, AltKey(bytes[1])};
        return EscapeAlone(true);
    }
    if (bytes[0] >= 0x80) return DecodeUtf8(bytes, count, settled);
    return {1, KeyOfByte(bytes[0])};
}

CursorReport ScanCursorReport(const uint8_t* bytes, size_t count) {
    // A row or column has a few digits.
    constexpr int MostPositionDigits = 5;
    CursorReport report = {0, false, 0, 0};
    int* values[2] = {&report.Row, &report.Column};
    int digits[2] = {0, 0};
    int index = 0;
    size_t i = 2;
    while (i < count && ((bytes[i] >= '0' && bytes[i] <= '9') || (bytes[i] == ';' && index == 0))) {
        if (bytes[i] == ';')
            ++index;
        else if (++digits[index] <= MostPositionDigits)
            *values[index] = *values[index] * 10 + (bytes[i] - '0');
        else
            *values[index] = -1;
        ++i;
    }
    if (i >= count) return report;
    report.Length = i + 1;
    report.IsReport = bytes[i] == 'R' && index == 1;
    return report;
}
