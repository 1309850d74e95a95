// Number conversion for keyspeed's option values. The arithmetic stays in 32
// bits: an overflow is caught before the digit that would cause it.
#include "keyspeed/number.h"

namespace {

int DigitValue(char c, bool hexadecimal) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hexadecimal) return -1;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool ParseNumber(Text text, int32_t& number) {
    unsigned pos = 1;
    while (pos <= text.Length && text[pos] == ' ') ++pos;
    bool negative = false;
    if (pos <= text.Length && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    bool hexadecimal = pos <= text.Length && text[pos] == '$';
    if (hexadecimal) ++pos;
    if (pos > text.Length) return false;

    uint32_t value = 0;
    for (; pos <= text.Length; ++pos) {
        int digit = DigitValue(text[pos], hexadecimal);
        if (digit < 0) return false;
        if (hexadecimal) {
            // More than eight significant digits.
            if (value > 0x0FFFFFFFu) return false;
            value = (value << 4) | static_cast<uint32_t>(digit);
        } else {
            if (value > 214748364u || (value == 214748364u && digit > 7)) return false;
            value = value * 10 + static_cast<uint32_t>(digit);
        }
    }
    if (negative) value = 0u - value;
    number = static_cast<int32_t>(value);
    return true;
}
