// DOS backend: the multiplex interrupt (INT 2Fh). Only that call may live
// here.
#include "pc/multiplex.h"
#include "registers.h"

uint16_t multiplex::Call(uint16_t ax, uint16_t bx) {
    Registers r = {ax, bx, 0, 0, 0, 0};
    Interrupt<0x2F>(r);
    return r.ax;
}
