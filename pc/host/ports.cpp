// Host backend: the I/O ports the console uses (pc/ports.h) - the video
// adapter's registers, which describe a colour text mode, and the PC speaker,
// whose tones become the terminal's bell. Every access is traced. Only the
// port calls may live here.
#include "pc/ports.h"

#include "display.h"
#include "terminalio.h"
#include "trace.h"

namespace {

enum : uint16_t {
    TimerChannel2 = 0x42,
    TimerControl = 0x43,
    SpeakerPort = 0x61,
    MiscOutputRead = 0x3CC,
    GraphicsIndex = 0x3CE,
    GraphicsData = 0x3CF,
};
constexpr uint8_t GraphicsMisc = 6;
// A VGA in its 80-column colour text mode: the colour I/O addresses are
// decoded (bit 0), and the Graphics Controller's Miscellaneous register
// maps memory at B800h without the graphics bit (bit 0).
constexpr uint8_t ColourMiscOutput = 0x67;
constexpr uint8_t TextModeGraphicsMisc = 0x0E;
constexpr uint8_t SpeakerGates = 0x03;  // timer gate and speaker data
// A port no device answers reads as all ones.
constexpr uint8_t NoDevice = 0xFF;

uint8_t graphicsIndex = 0;
uint8_t speaker = 0;  // what port 61h was last given

uint8_t Read(uint16_t port) {
    switch (port) {
    case MiscOutputRead: return ColourMiscOutput;
    case GraphicsData: return graphicsIndex == GraphicsMisc ? TextModeGraphicsMisc : 0;
    case GraphicsIndex: return graphicsIndex;
    case SpeakerPort: return speaker;
    default: return NoDevice;
    }
}

// The terminal has no tone generator: a tone that starts rings its bell once.
void SetSpeaker(uint8_t value) {
    bool sounding = (speaker & SpeakerGates) == SpeakerGates;
    bool sounds = (value & SpeakerGates) == SpeakerGates;
    speaker = value;
    if (sounds && !sounding) {
        display::Flush();  // what was written before the bell shows before it rings
        TerminalWrite("\a");
    }
}

}  // namespace

namespace ports {

uint8_t In(uint16_t port) {
    uint8_t value = Read(port);
    Trace("in %x %02x", port, value);
    return value;
}

void Out(uint16_t port, uint8_t value) {
    Trace("out %x %02x", port, value);
    switch (port) {
    case GraphicsIndex: graphicsIndex = value; break;
    case SpeakerPort: SetSpeaker(value); break;
    // The timer's channel 2 takes the tone's divisor, which a bell has no use for.
    case TimerControl: case TimerChannel2: default: break;
    }
}

}  // namespace ports
