// DOS backend: the look-up of environment variables in the program's
// environment block. Only that may live here.
#include "pc/psp.h"
#include "prefix.h"
#include "registers.h"

uint16_t psp::Environment(const char* name, char* value, uint16_t capacity) {
    uint16_t segment = EnvironmentSegment();
    uint16_t at = 0;
    // The strings lie back to back, and an empty one ends the block.
    while (FarByte(segment, at) != 0) {
        uint16_t i = 0;
        while (name[i] != 0 && FarByte(segment, at + i) == static_cast<uint8_t>(name[i])) ++i;
        // The name must end right at the equals sign, so PATH does not match PATHX=1; case counts.
        bool found = name[i] == 0 && FarByte(segment, at + i) == '=';
        at = static_cast<uint16_t>(at + i);
        if (found) {
            ++at;
            uint16_t length = 0;
            // One byte is kept for the closing zero: capacity 4 cuts ABCDEF to ABC and returns 3.
            while (length + 1 < capacity && FarByte(segment, at + length) != 0) {
                value[length] = static_cast<char>(FarByte(segment, at + length));
                ++length;
            }
            if (capacity > 0) value[length] = 0;
            return length;
        }
        while (FarByte(segment, at) != 0) ++at;
        ++at;
    }
    if (capacity > 0) value[0] = 0;
    // An empty value returns 0 as well.
    return 0;
}
