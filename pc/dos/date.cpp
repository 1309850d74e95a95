// DOS backend: today's date (INT 21h 2Ah). Only the date may live here.
#include "pc/dos.h"
#include "registers.h"

dos::Date dos::GetDate() {
    Registers r = {0x2A00, 0, 0, 0, 0, 0};
    DosCall(r);
    return Date{r.cx, static_cast<uint8_t>(r.dx >> 8), static_cast<uint8_t>(r.dx), static_cast<uint8_t>(r.ax)};
}
