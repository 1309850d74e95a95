// Text-mode video memory: cells of character and attribute, row after row,
// in the segment the console found (B800h colour, B000h monochrome).
#pragma once

#include <stdint.h>

namespace video {

// One cell as it lies in memory: character in the low byte, attribute in the high.
typedef uint16_t Cell;
inline Cell MakeCell(uint8_t character, uint8_t attribute) {
    return static_cast<Cell>(character | (attribute << 8));
}

Cell Load(uint16_t segment, uint16_t cell);
void Store(uint16_t segment, uint16_t cell, Cell value);
void Fill(uint16_t segment, uint16_t cell, uint16_t count, Cell value);
// Copies count cells from one index to a lower one, first cell first: the
// block move that scrolls text up.
void CopyUp(uint16_t segment, uint16_t to, uint16_t from, uint16_t count);

}  // namespace video
