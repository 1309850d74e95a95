// DOS backend: where the screen that this backend shows behaves unlike a PC's
// text screen, for the console to follow. It is a PC's: nothing differs.
// Only those rules may live here.
#pragma once

// The text mode keeps its size while a tool runs.
constexpr bool ScreenMayResize = false;
// A line feed alone moves down one row in the same column.
constexpr bool LineFeedStartsRow = false;
