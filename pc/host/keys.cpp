// Host backend: the keys typed at the terminal, read in raw mode and decoded
// into BIOS key codes. Only the keyboard queue of the terminal may live here.
#include "keys.h"

#include <vector>

#include "keymap.h"
#include "terminal.h"
#include "terminalio.h"

namespace {

// An ESC that nothing follows within this time is the Esc key itself.
constexpr int SequenceGapMs = 50;
// A status call that finds no key waits this long for one: the BIOS answers
// at once, but a tool that polls in a loop would otherwise keep a host CPU
// busy for nothing.
constexpr int IdlePollMs = 10;

std::vector<uint8_t> typed;  // bytes read, not yet taken as keys

// Reads what the terminal has; false when the terminal has gone.
bool ReadTyped(int timeoutMs) {
    uint8_t bytes[256];
    int n = TerminalRead(bytes, sizeof bytes, timeoutMs);
    if (n > 0) KeepTypedBytes(bytes, static_cast<size_t>(n));
    return n >= 0;
}

// The key at the front of the bytes typed; sequences that are no key are
// dropped (a character that code page 437 lacks with the bell), and a
// sequence that has begun is given its time to finish.
bool FrontKey(DecodedKey& front) {
    while (!typed.empty()) {
        front = DecodeKey(typed.data(), typed.size(), false);
        if (front.Length == 0) {
            size_t before = typed.size();
            ReadTyped(SequenceGapMs);
            if (typed.size() > before) continue;
            front = DecodeKey(typed.data(), typed.size(), true);
        }
        if (front.Key != 0) return true;
        if (front.Untakable) TerminalWrite("\a");
        typed.erase(typed.begin(), typed.begin() + static_cast<long>(front.Length));
    }
    return false;
}

}  // namespace

void KeepTypedBytes(const uint8_t* bytes, size_t count) { typed.insert(typed.end(), bytes, bytes + count); }

bool PeekTerminalKey(uint16_t& key) {
    TerminalRawMode();
    ReadTyped(typed.empty() ? IdlePollMs : 0);
    DecodedKey front;
    if (!FrontKey(front)) return false;
    key = front.Key;
    return true;
}

uint16_t TakeTerminalKey() {
    TerminalRawMode();
    DecodedKey front;
    while (!FrontKey(front))
        if (!ReadTyped(-1)) return 0;
    typed.erase(typed.begin(), typed.begin() + static_cast<long>(front.Length));
    return front.Key;
}

bool TakeTerminalKeyWithin(int timeoutMs, uint16_t& key, bool& gone) {
    TerminalRawMode();
    gone = false;
    DecodedKey front;
    if (!FrontKey(front)) {
        gone = !ReadTyped(timeoutMs);
        if (gone || !FrontKey(front)) return false;
    }
    typed.erase(typed.begin(), typed.begin() + static_cast<long>(front.Length));
    key = front.Key;
    return true;
}
