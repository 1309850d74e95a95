// What the console tests share: the platform trace of this test process, and
// a fixture that starts every test on the host's 80 x 25 colour screen with
// the cursor where the test puts it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "pc/bios.h"
#include "pc/video.h"

namespace consoletest {

// The lines the backend traced since the last call (port accesses, BIOS and
// DOS calls), lower case as the backend writes them.
std::vector<std::string> NewTraceLines();
// Only the lines that start with the prefix, e.g. "out " or "int10".
std::vector<std::string> NewTraceLines(const std::string& prefix);

inline uint8_t CharAt(uint16_t cell) { return static_cast<uint8_t>(video::Load(VideoSegment, cell) & 0xFF); }
inline uint8_t AttributeAt(uint16_t cell) { return static_cast<uint8_t>(video::Load(VideoSegment, cell) >> 8); }

// The characters of cells [from, from + count).
inline std::string Cells(uint16_t from, uint16_t count) {
    std::string s;
    for (uint16_t i = 0; i < count; ++i) s += static_cast<char>(CharAt(static_cast<uint16_t>(from + i)));
    return s;
}

struct BiosCursor {
    uint8_t Column, Row;  // from 0
    bool operator==(const BiosCursor&) const = default;
};
inline BiosCursor ReadBiosCursor() {
    BiosCursor c{};
    bios::GetCursor(0, c.Column, c.Row);
    return c;
}

// The console started afresh with the cursor at a 0-based place, every cell
// holding '.' in attribute 1Fh.
class ConsoleTest : public ::testing::Test {
protected:
    static constexpr uint8_t Attribute = 0x1F;
    void StartAt(uint8_t column, uint8_t row) {
        // What StartConsole sets around the detection, without binding the
        // standard texts again.
        VideoPage = 0;
        TabWidth = 8;
        bios::SetCursor(0, column, row);
        DetectScreen();
        video::Fill(VideoSegment, 0, 80 * 25, video::MakeCell('.', Attribute));
        TextAttribute = Attribute;
        NewTraceLines();
    }
    void SetUp() override { StartAt(0, 0); }
};

}  // namespace consoletest
