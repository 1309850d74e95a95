// Host backend: redirected standard output and error as the host's text,
// the screen form of a marked name, and the language of the messages. Only
// the translation of the tools' own text for the host may live here.
#include "textout.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "cp437.h"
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

void ScreenFormOfName(StringRef name) {
    std::string dosName(reinterpret_cast<const char*>(name.Raw + 1), name.Raw[0]);
    std::string host;
    if (HostPath(dosName.c_str(), host) != 0) return;
    // The screen holds code page 437: what it lacks stays marked, and so do
    // control characters, which would act rather than show.
    std::string shown;
    for (char c : DosText(host)) {
        auto byte = static_cast<uint8_t>(c);
        if (byte < 0x20) AppendMarkedByte(shown, byte);
        else shown += c;
    }
    size_t length = shown.size() < name.Capacity ? shown.size() : name.Capacity;
    memcpy(name.Chars(), shown.data(), length);
    name.SetLength(static_cast<unsigned>(length));
}
