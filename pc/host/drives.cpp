// Host backend: what a failed call met on its drive. The host maps drive C:
// alone; any other letter is a drive that does not exist, and no drive is
// ever not ready. Only that classification may live here.
#include "pc/drives.h"

#include "pc/dos.h"

uint16_t drives::FaultOf(const char* path, char& letter) {
    letter = 'C';
    char c = static_cast<char>(path[0] & ~0x20);
    if (!(c >= 'A' && c <= 'Z' && path[1] == ':')) return dos::ErrorNone;
    letter = c;
    return c == 'C' ? dos::ErrorNone : dos::ErrorInvalidDrive;
}
