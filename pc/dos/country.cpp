// DOS backend: the current country's information (INT 21h 38h). Only that
// may live here.
#include "pc/dos.h"
#include "registers.h"

uint16_t dos::GetCountryInfo(uint8_t (&info)[34], uint16_t& country) {
    Registers r = {0x3800, 0, 0, Near(info), 0, 0};
    uint16_t error = DosCall(r);
    // DOS 3 and later give the whole code in BX.
    if (!error) country = r.bx;
    return error;
}
