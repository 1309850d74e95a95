// Terminal input decoded into BIOS key codes: single bytes, the xterm, tmux
// and Linux console sequences, the lone ESC, and UTF-8 characters.
#include <gtest/gtest.h>

#include <string>

#include "keymap.h"

namespace {

// Feeds byte strings to DecodeKey and checks how many bytes it takes and which key it gives. A key
// code holds the scan code in its high byte and the character in its low byte, so 0x1E61 is scan
// code 0x1E with 'a' (0x61). Length 0 means the bytes so far are only a beginning and more must
// come, while a Length above 0 with Key 0 means those bytes are consumed without giving a key.
// Settled tells the decoder that nothing more will follow, which turns a waiting ESC into the Esc
// key.
struct Case {
    const char* Name;
    // Built from a literal, which ends at its first NUL, so a case with a zero byte would need an
    // explicit length.
    std::string Bytes;
    bool Settled;
    size_t Length;
    uint16_t Key;
};

DecodedKey Decode(const std::string& bytes, bool settled) {
    return DecodeKey(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), settled);
}

TEST(TerminalKeymap, DecodesTheKeysTheToolsUse) {
    // Some literals are split, as in "\x1B" "3", because a hex escape takes in every hex digit
    // after it and "\x1B3" would be one escape.
    const Case cases[] = {
        {"letter", "a", false, 1, 0x1E61},
        {"capital", "Q", false, 1, 0x1051},
        {"digit", "7", false, 1, 0x0837},
        {"space", " ", false, 1, 0x3920},
        {"enter", "\r", false, 1, 0x1C0D},
        {"ctrl-c", "\x03", false, 1, 0x2E03},
        {"tab", "\t", false, 1, 0x0F09},
        {"backspace as DEL", "\x7F", false, 1, 0x0E08},
        {"esc alone, settled", "\x1B", true, 1, 0x011B},
        // Alt with a key, sent as ESC and the key: its scan code alone.
        {"alt-q", "\x1Bq", false, 2, 0x1000},
        {"alt-X", "\x1BX", false, 2, 0x2D00},
        {"alt-3", "\x1B" "3", false, 2, 0x7A00},
        {"alt-0", "\x1B" "0", false, 2, 0x8100},
        {"alt-=", "\x1B=", false, 2, 0x8300},
        {"alt-;", "\x1B;", false, 2, 0x2700},
        {"esc then a blank", "\x1B ", false, 1, 0x011B},
        {"two escs", "\x1B\x1B", false, 1, 0x011B},
        {"up", "\x1B[A", false, 3, 0x48E0},
        {"down", "\x1B[B", false, 3, 0x50E0},
        {"right", "\x1B[C", false, 3, 0x4DE0},
        {"left", "\x1B[D", false, 3, 0x4BE0},
        {"up, application mode", "\x1BOA", false, 3, 0x48E0},
        {"ctrl-up read as up", "\x1B[1;5A", false, 6, 0x48E0},
        {"home", "\x1B[H", false, 3, 0x47E0},
        {"end, application mode", "\x1BOF", false, 3, 0x4FE0},
        {"home, tmux", "\x1B[1~", false, 4, 0x47E0},
        {"end, tmux", "\x1B[4~", false, 4, 0x4FE0},
        {"insert", "\x1B[2~", false, 4, 0x52E0},
        {"delete", "\x1B[3~", false, 4, 0x53E0},
        {"page up", "\x1B[5~", false, 4, 0x49E0},
        {"page down", "\x1B[6~", false, 4, 0x51E0},
        {"f1", "\x1BOP", false, 3, 0x3B00},
        {"f4", "\x1BOS", false, 3, 0x3E00},
        {"f5", "\x1B[15~", false, 5, 0x3F00},
        {"f6", "\x1B[17~", false, 5, 0x4000},
        {"f10", "\x1B[21~", false, 5, 0x4400},
        {"f11", "\x1B[23~", false, 5, 0x8500},
        {"f12", "\x1B[24~", false, 5, 0x8600},
        {"shift-f5 read as f5", "\x1B[15;2~", false, 7, 0x3F00},
        {"f2, linux console", "\x1B[[B", false, 4, 0x3C00},
        {"shift-tab", "\x1B[Z", false, 3, 0x0F00},
        {"unknown sequence dropped", "\x1B[99~", false, 5, 0},
        {"e acute", "\xC3\xA9", false, 2, 0x0082},
        {"box corner", "\xE2\x95\x94", false, 3, 0x00C9},
        {"no such character dropped", "\xE2\x82\xAC", false, 3, 0},
        {"stray continuation byte", "\xA9", false, 1, 0x00A9},
        {"only the first key", "ab", false, 1, 0x1E61},
    };
    for (const auto& c : cases) {
        DecodedKey key = Decode(c.Bytes, c.Settled);
        EXPECT_EQ(key.Length, c.Length) << c.Name;
        // The code is repeated in hex because the failed comparison prints decimal, which is hard
        // to match with the table.
        EXPECT_EQ(key.Key, c.Key) << c.Name << std::hex << " got " << key.Key;
    }
}

// A character that code page 437 lacks is no key, and is marked so that the
// typist hears the bell; a sequence that is no key is dropped in silence.
TEST(TerminalKeymap, ACharacterTheCodePageLacksIsMarkedUntakable) {
    EXPECT_TRUE(Decode("\xE2\x82\xAC", false).Untakable);
    EXPECT_TRUE(Decode("\xE6\x97\xA5", false).Untakable);
    EXPECT_FALSE(Decode("\xC3\xA9", false).Untakable);
    // This also decodes to Key 0, so only the flag tells it from the euro sign above.
    EXPECT_FALSE(Decode("\x1B[99~", false).Untakable);
    EXPECT_FALSE(Decode("a", false).Untakable);
}

TEST(TerminalKeymap, WaitsForTheRestOfASequenceUntilSettled) {
    for (const std::string partial : {"\x1B", "\x1B[", "\x1B[1", "\x1B[15", "\x1BO", "\x1B[[", "\xC3", "\xE2\x95"}) {
        EXPECT_EQ(Decode(partial, false).Length, 0u) << partial.size();
        DecodedKey settled = Decode(partial, true);
        // Once settled, only the first byte is taken: "\x1B[15" gives Esc with Length 1 and leaves
        // "[15" to be decoded next.
        if (partial[0] == '\x1B') {
            EXPECT_EQ(settled.Length, 1u);
            EXPECT_EQ(settled.Key, 0x011B);
        } else {
            EXPECT_EQ(settled.Length, 1u);
            // The cast keeps 0xC3 at 0x00C3; a signed char would compare as a negative number.
            EXPECT_EQ(settled.Key, static_cast<uint8_t>(partial[0]));
        }
    }
    // Settling makes no key out of empty input.
    EXPECT_EQ(Decode("", true).Length, 0u);
}

TEST(TerminalKeymap, ByteKeysCarryTheirScanCodes) {
    EXPECT_EQ(KeyOfByte('q'), 0x1071);
    EXPECT_EQ(KeyOfByte('\x1B'), 0x011B);
    EXPECT_EQ(KeyOfByte('\n'), 0x1C0A);
    // A zero byte has a nonzero code, so it can't be confused with Key 0, no key.
    EXPECT_EQ(KeyOfByte(0), 0x0300);
    EXPECT_EQ(KeyOfByte(0x84), 0x0084);
}

}  // namespace
