// Host backend: code page 437 against Unicode and UTF-8. Only the code page
// table and its conversions may live here.
#include "cp437.h"

namespace {

// What each code shows on a PC's text screen.
constexpr char16_t Pictures[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00h
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08h
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10h
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18h
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20h
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28h
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30h
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38h
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40h
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48h
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50h
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58h
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60h
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68h
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70h
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78h
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88h
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98h
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8h
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8h
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8h
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8h
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8h
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8h
};

}  // namespace

// A uint8_t can't index past the 256 entries, so the lookup needs no range check.
char32_t Cp437ToUnicode(uint8_t code) { return Pictures[code]; }

// Table entries stay below 0x10000, so a cell adds at most three bytes to the output.
void AppendCp437AsUtf8(std::string& out, uint8_t code) { AppendUtf8(out, Pictures[code]); }

// The search runs through the table itself, so U+263A gives 01h: codes below 20h can come back
// too, and DosText has to sort them out. When nothing matches, code is left unwritten, so callers
// test the result first.
bool UnicodeToCp437(char32_t character, uint8_t& code) {
    // 00h shows a blank as well, but a typed blank is the space character.
    for (unsigned i = 1; i < 256; ++i) {
        if (Pictures[i] == character) {
            code = static_cast<uint8_t>(i);
            return true;
        }
    }
    return false;
}

// The character is written only on success; after a return of 0 the caller's variable still holds
// whatever it held before.
size_t ReadUtf8(const char* bytes, size_t count, char32_t& character) {
    if (count == 0) return 0;
    // Plain char may be signed, and then a byte such as E6h would be negative and fail the range
    // tests below.
    auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    uint8_t lead = byte(0);
    if (lead < 0x80) {
        character = lead;
        return 1;
    }
    size_t length;
    char32_t value;
    char32_t least;  // the smallest value of that length: anything below is overlong
    // 80h-BFh only continue a character, C0h and C1h could only start overlong forms, and F5h and
    // up would pass 10FFFFh. These leads fall through to the 0 at the end of the chain.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop, which then reads up to length - 1 without looking at count again.
    if (count < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 96 A0 goes 2h, 96h, 25A0h.
        value = value << 6 | (byte(i) & 0x3F);
    }
    // The lead alone doesn't settle these: E0 80 AF decodes to 2Fh, below its least of 800h, and
    // F4 90 80 80 to 110000h.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    character = value;
    return length;
}

// The inverse of ReadUtf8: 25A0h is split into 2h, 16h and 20h and goes out as E2 96 A0.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Two digits even for a small value, since HostText takes exactly two after a marker.
void AppendMarkedByte(std::string& out, uint8_t byte) {
    static const char Digits[] = "0123456789ABCDEF";
    out += static_cast<char>(ByteMarker);
    out += Digits[byte >> 4];
    out += Digits[byte & 0x0F];
}

std::string DosText(const std::string& hostText) {
    std::string out;
    const char* bytes = hostText.data();
    size_t count = hostText.size();
    for (size_t i = 0; i < count;) {
        char32_t character;
        size_t length = ReadUtf8(bytes + i, count - i, character);
        uint8_t code;
        // The order of the tests matters: character is set only when length isn't 0, and code only
        // when the lookup succeeds. Codes below 80h are turned down because HostText passes them
        // on as ASCII: U+263A as 01h would come back as a control character, so its bytes E2 98 BA
        // are marked instead.
        if (length == 1) {
            out += static_cast<char>(character);
        } else if (length > 1 && UnicodeToCp437(character, code) && code >= 0x80 && code != ByteMarker) {
            out += static_cast<char>(code);
        } else {
            // Of a character the code page lacks, or of none at all, byte by byte.
            if (length == 0) length = 1;
            // For malformed input just one byte is marked, and reading resumes at the next: in C3
            // 41 the C3 is marked and the 41 stays an A.
            for (size_t k = 0; k < length; ++k) AppendMarkedByte(out, static_cast<uint8_t>(bytes[i + k]));
        }
        // At least 1 on every path, so the loop ends.
        i += length;
    }
    return out;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string HostText(const std::string& dosText) {
    std::string out;
    for (size_t i = 0; i < dosText.size(); ++i) {
        auto code = static_cast<uint8_t>(dosText[i]);
        // The length test comes before the digits are read, so a marker within the last two bytes
        // is taken as the square.
        if (code == ByteMarker && i + 2 < dosText.size() && HexDigit(dosText[i + 1]) >= 0 &&
            HexDigit(dosText[i + 2]) >= 0) {
            auto byte = static_cast<uint8_t>(HexDigit(dosText[i + 1]) << 4 | HexDigit(dosText[i + 2]));
            // A refused value falls through with i unmoved: the marker becomes the square and its
            // digits follow as ordinary text.
            if (byte != 0 && byte != '/') {
                // Added raw, not through the table, so that neighbouring marks join into the
                // original UTF-8 sequence again.
                out += static_cast<char>(byte);
                // Skips the two digits; the loop's own step passes the marker.
                i += 2;
                continue;
            }
        }
        // The table would turn control codes into pictures, a line feed (0Ah) into U+25D9, so
        // ASCII goes around it.
        if (code < 0x80) out += static_cast<char>(code);
        else AppendUtf8(out, Pictures[code]);
    }
    return out;
}
