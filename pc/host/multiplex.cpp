// Host backend: the multiplex interrupt (INT 2Fh). Only the installation
// checks of resident programs may live here.
#include <stdlib.h>

#include "pc/multiplex.h"
#include "trace.h"

namespace {

// The 4DOS interpreter's installation check and its answer when resident;
// PC_4DOS in the environment makes it resident.
constexpr uint16_t Check4Dos = 0xD44D;
constexpr uint16_t Resident4Dos = 0x44DD;

}  // namespace

uint16_t multiplex::Call(uint16_t ax, uint16_t bx) {
    Trace("int2f ax=%04x bx=%04x", ax, bx);
    if (ax == Check4Dos && bx == 0 && getenv("PC_4DOS")) return Resident4Dos;
    return ax;
}
