// Host backend: text-mode video memory (pc/video.h) on the terminal's cells.
// Only the video memory calls may live here.
#include "pc/video.h"

#include "display.h"

namespace {

// The colour and the monochrome text segments both hold the one screen there is.
bool IsTextMemory(uint16_t segment) { return segment == 0xB800 || segment == 0xB000; }

}  // namespace

namespace video {

Cell Load(uint16_t segment, uint16_t cell) {
    if (!IsTextMemory(segment)) return 0;
    return display::Load(cell);
}

void Store(uint16_t segment, uint16_t cell, Cell value) {
    if (IsTextMemory(segment)) display::Store(cell, value);
}

void Fill(uint16_t segment, uint16_t cell, uint16_t count, Cell value) {
    if (IsTextMemory(segment)) display::Fill(cell, count, value);
}

void CopyUp(uint16_t segment, uint16_t to, uint16_t from, uint16_t count) {
    if (IsTextMemory(segment)) display::CopyUp(to, from, count);
}

}  // namespace video
