// Host backend: redirected standard output and error as the host's text,
// the screen form of a marked name, and the language of the messages. Only
// the translation of the tools' own text for the host may live here.
#include "textout.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "cp437.h"
#include "display.h"
#include "frame/messages.h"
#include "paths.h"
#include "textrules.h"

namespace {

struct TextState {
    bool Data = false;
    bool HeldCarriageReturn = false;
    bool InName = false;
    bool Listed = false;  // the name stands in a list, for a program
    std::string Name;     // DOS form, up to its close
};

TextState States[3];

// A message's name for a person keeps control characters marked: a line end
// or an escape sequence from a name must not act in the text that names it.
std::string HostName(const std::string& dosName, bool listed) {
    std::string host;
    if (HostPath(dosName.c_str(), host) != 0) host = HostText(dosName);
    if (listed) return host;
    std::string shown;
    for (char c : host) {
        auto byte = static_cast<uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F) AppendMarkedByte(shown, byte);
        else shown += c;
    }
    return shown;
}

void EndName(TextState& state, std::string& out) {
    out += HostName(state.Name, state.Listed);
    state.Name.clear();
    state.InName = false;
}

}  // namespace

bool CarriesText(uint16_t handle) { return (handle == 1 || handle == 2) && !States[handle].Data; }

std::string HostTextOf(uint16_t handle, const char* bytes, size_t count) {
    TextState& state = States[handle];
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        char c = bytes[i];
        if (state.HeldCarriageReturn) {
            state.HeldCarriageReturn = false;
            if (c != '\n') out += '\r';
        }
        if (state.InName) {
            if (c == NameCloses) {
                EndName(state, out);
                continue;
            }
            // A name cut with its line ends with the line.
            if (c != '\r' && c != '\n') {
                state.Name += c;
                continue;
            }
            EndName(state, out);
        }
        if (c == NameOpens || c == ListedNameOpens) {
            state.InName = true;
            state.Listed = c == ListedNameOpens;
        } else if (c == '\r') {
            state.HeldCarriageReturn = true;
        } else if (static_cast<uint8_t>(c) < 0x80) {
            // ASCII is the same in both, control characters included: a tab
            // or a NUL after a listed name means what it means.
            out += c;
        } else {
            AppendCp437AsUtf8(out, static_cast<uint8_t>(c));
        }
    }
    return out;
}

std::string HeldBackText(uint16_t handle) {
    TextState& state = States[handle];
    std::string out;
    if (state.InName) EndName(state, out);
    if (state.HeldCarriageReturn) out += '\r';
    state.HeldCarriageReturn = false;
    return out;
}

namespace {

void WriteHeldBack(uint16_t handle) {
    std::string out = HeldBackText(handle);
    size_t done = 0;
    while (done < out.size()) {
        ssize_t put = write(handle, out.data() + done, out.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += static_cast<size_t>(put);
    }
}

}  // namespace

void FlushHeldBackText() {
    for (uint16_t handle = 1; handle <= 2; ++handle) WriteHeldBack(handle);
}

void HandleCarriesData(uint16_t handle, bool data) {
    if (handle != 1 && handle != 2) return;
    if (data && !States[handle].Data) WriteHeldBack(handle);
    States[handle].Data = data;
}

namespace {

// The cells a character takes on the terminal: two for the wide ones of the
// East Asian scripts and the pictographs, none for a combining mark.
unsigned TerminalWidth(char32_t c) {
    if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
        (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200B || c == 0x200D)
        return 0;
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0xA4CF) ||
        (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
        (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
        (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD))
        return 2;
    return 1;
}

}  // namespace

void ScreenFormOfName(StringRef name) {
    std::string dosName(reinterpret_cast<const char*>(name.Raw + 1), name.Raw[0]);
    std::string host;
    if (HostPath(dosName.c_str(), host) != 0) return;
    // The screen's cells hold code page 437; a character it lacks takes
    // placeholders that the display shows as the character itself. Control
    // characters, which would act rather than show, a combining mark, which
    // has no cell of its own, and a byte of no UTF-8 stay marked.
    display::ForgetForeignCharacters();
    std::string shown;
    for (size_t i = 0; i < host.size();) {
        char32_t character;
        size_t length = ReadUtf8(host.data() + i, host.size() - i, character);
        uint8_t code;
        unsigned width = length > 1 ? TerminalWidth(character) : 0;
        if (length == 1 && character >= 0x20) {
            shown += static_cast<char>(character);
        } else if (length > 1 && UnicodeToCp437(character, code) && code >= 0x80) {
            shown += static_cast<char>(code);
        } else if (width != 0) {
            display::QueueForeignCharacter(character, static_cast<uint8_t>(width));
            shown.append(width, static_cast<char>(display::ForeignPlaceholder));
        } else {
            if (length == 0) length = 1;
            for (size_t k = 0; k < length; ++k) AppendMarkedByte(shown, static_cast<uint8_t>(host[i + k]));
        }
        i += length;
    }
    size_t length = shown.size() < name.Capacity ? shown.size() : name.Capacity;
    memcpy(name.Chars(), shown.data(), length);
    name.SetLength(static_cast<unsigned>(length));
}
