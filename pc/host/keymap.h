// Host backend: the bytes a terminal sends for a key, turned into the key code
// the keyboard BIOS gives (AH scan code, AL character), and its answer to a
// cursor report request. Only the decoding of terminal input may live here.
#pragma once

#include <stddef.h>
#include <stdint.h>

// What the front of the bytes holds.
struct DecodedKey {
    // Bytes the key takes; 0 when the bytes so far may still grow into a
    // longer sequence (an ESC, part of a CSI, part of a UTF-8 character).
    size_t Length;
    // The BIOS key code; 0 for a sequence that is no key the BIOS knows,
    // which the reader drops.
    uint16_t Key;
    // A character that code page 437 lacks: no key either, but the typist
    // hears that it was not taken.
    bool Untakable = false;
};

// settled: no further byte is coming soon, so a lone ESC, or one whose
// sequence never finished, is the Esc key, and an unfinished UTF-8 character
// is taken byte by byte.
DecodedKey DecodeKey(const uint8_t* bytes, size_t count, bool settled);

// The key code of a single byte typed or read, as the BIOS gives an ordinary key.
uint16_t KeyOfByte(uint8_t byte);

// The sequence at the front of bytes, which begin with ESC [, read while a
// cursor report is awaited.
struct CursorReport {
    // Bytes the sequence takes up to and including its final byte; 0 while
    // it may still grow.
    size_t Length;
    // ESC [ row ; column R. Anything else is some key's sequence.
    bool IsReport;
    // From 1; 0 when the report gives none, -1 for a number too long for a
    // position (read no further than fits).
    int Row, Column;
};
CursorReport ScanCursorReport(const uint8_t* bytes, size_t count);
