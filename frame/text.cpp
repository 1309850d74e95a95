// Text and path helpers on counted strings: case folding, trimming, searching,
// copying, file-name extensions, the search along a directory list and the
// non-blocking key read. Every routine works on the caller's buffers in one
// pass and takes no memory of its own; results are cut at the destination's
// capacity.
#include "frame/text.h"

#include "frame/memory.h"
#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/psp.h"
#include "pc/trust.h"

// Code page 437: small letters map to their capitals; a small accented letter
// whose capital the code page lacks maps to the plain capital letter.
const uint8_t CountryUpperTable[256] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    // 80h-8Fh: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    0x80, 0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F,
    // 90h-9Fh: É æ Æ ô ö ò û ù ÿ Ö Ü ...
    0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    // A0h-AFh: á í ó ú ñ Ñ ...
    0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Room left in a string before its capacity.
unsigned Room(StringRef s) { return s.Capacity - s.Length(); }

}  // namespace

char UpCaseChar(char c) { return static_cast<char>(CountryUpperTable[static_cast<uint8_t>(c)]); }

void UpperAscii(StringRef s) {
    for (unsigned i = 1; i <= s.Length(); ++i)
        if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 0x20);
}

void LowerAscii(StringRef s) {
    for (unsigned i = 1; i <= s.Length(); ++i)
        if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] + 0x20);
}

void TrimRight(StringRef s) {
    unsigned length = s.Length();
    while (length > 0 && IsBlankOrTab(s[length])) --length;
    s.SetLength(length);
}

void TrimBoth(StringRef s) {
    TrimRight(s);
    unsigned length = s.Length();
    unsigned first = 1;
    while (first <= length && IsBlankOrTab(s[first])) ++first;
    if (first > 1) {
        CopyBytes(&s[1], &s[first], length - first + 1);
        s.SetLength(length - first + 1);
    }
}

uint16_t LastCharPos(Text s, char c) {
    for (unsigned i = s.Length; i >= 1; --i)
        if (s[i] == c) return static_cast<uint16_t>(i);
    return 0;
}

bool SamePrefix(Text a, Text b, uint16_t count) {
    if (a.Length < count || b.Length < count) return false;
    return SameBytes(a.Chars, b.Chars, count);
}

void AppendString(StringRef destination, Text source) {
    unsigned count = source.Length;
    if (count > Room(destination)) count = Room(destination);
    CopyBytes(destination.Chars() + destination.Length(), source.Chars, count);
    destination.SetLength(destination.Length() + count);
}

void CopyString(StringRef destination, Text source) {
    unsigned count = source.Length < destination.Capacity ? source.Length : destination.Capacity;
    CopyBytes(destination.Chars(), source.Chars, count);
    destination.SetLength(count);
}

void ReplaceExtension(StringRef name, Text extension) {
    unsigned length = name.Length();
    // A directory gets no extension.
    if (length > 0 && name[length] == '\\') return;
    unsigned i = length;
    while (i > 0 && name[i] != '.' && name[i] != '\\') --i;
    if (i == 0 || name[i] != '.') {
        if (length >= name.Capacity) return;
        i = length + 1;
        name[i] = '.';
    }
    name.SetLength(i);
    AppendString(name, extension);
}

void SearchPathList(Text fileName, Text directoryList, StringRef directory, bool trusted) {
    directory.Clear();
    unsigned next = 1;
    while (next <= directoryList.Length) {
        unsigned start = next;
        while (next <= directoryList.Length && directoryList[next] != ';') ++next;
        unsigned entryLength = next - start;
        ++next;  // past the ';'
        if (entryLength == 0) continue;

        LineString candidate;
        candidate.Clear();
        AppendString(candidate, Text(&directoryList.Chars[start - 1], static_cast<uint8_t>(entryLength)));
        if (candidate[candidate.Length()] != '\\') AppendChar(candidate, '\\');
        uint8_t directoryLength = candidate.Length();
        AppendString(candidate, fileName);

        Asciiz path;
        MakeAsciiz(candidate, path);
        dos::SearchRecord found;
        // Read-only and archive: ordinary files only.
        if (dos::FindFirst(path.Chars, dos::AttrReadOnly | dos::AttrArchive, found) == dos::ErrorNone &&
            (!trusted || dos::TrustedFile(path.Chars))) {
            CopyString(directory, Text(candidate.Chars(), directoryLength));
            return;
        }
    }
}

uint16_t ReadKeyCode() {
    uint16_t key;
    if (!bios::KeyWaiting(key)) return 0;
    key = bios::ReadKey();
    uint8_t character = static_cast<uint8_t>(key & 0xFF);
    uint8_t scan = static_cast<uint8_t>(key >> 8);
    if (character != 0x00 && character != 0xE0) return character;
    if (scan == 0) return 0xE0;
    return static_cast<uint16_t>(0x100 + scan);
}

void AppendChar(StringRef destination, char c) {
    if (Room(destination) == 0) return;
    destination.SetLength(destination.Length() + 1);
    destination[destination.Length()] = c;
}

void AppendDecimal(StringRef destination, int32_t number) {
    uint32_t magnitude = number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
    char digits[10];
    unsigned count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0) AppendChar(destination, '-');
    while (count > 0) AppendChar(destination, digits[--count]);
}

void EnvironmentValue(const char* name, StringRef value) {
    Asciiz found;
    uint16_t length = psp::Environment(name, found.Chars, sizeof found.Chars);
    CopyString(value, Text(found.Chars, static_cast<uint8_t>(length > 255 ? 255 : length)));
}

bool SameText(Text a, Text b) { return a.Length == b.Length && SameBytes(a.Chars, b.Chars, a.Length); }

void MakeAsciiz(Text text, Asciiz& out) {
    CopyBytes(out.Chars, text.Chars, text.Length);
    out.Chars[text.Length] = '\0';
}
