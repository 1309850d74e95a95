// DOS backend: names from outside the command tail. A list holds DOS names
// (with '\' or, as DOS itself takes it, '/' between their parts), the tail
// is all a program is given, and a word that begins with '/' is a switch
// group. Only those may live here.
#include "pc/names.h"

bool names::ListedNameDosForm(const char* name, uint16_t length, uint8_t* counted, uint8_t capacity) {
    if (length > capacity) return false;
    counted[0] = static_cast<uint8_t>(length);
    for (uint16_t i = 0; i < length; ++i) counted[i + 1] = static_cast<uint8_t>(name[i] == '/' ? '\\' : name[i]);
    return true;
}

uint16_t names::ArgumentsBeyondTail() { return 0; }

bool names::OptionBeyondTail() { return false; }

bool names::NextArgumentBeyondTail(uint8_t* counted, uint8_t /*capacity*/) {
    counted[0] = 0;
    return false;
}

bool names::SlashWordNamesFile(const char* /*word*/, uint8_t /*length*/) { return false; }
