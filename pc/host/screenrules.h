// Host backend: where the screen that this backend shows, a terminal window,
// behaves unlike a PC's text screen, for the console to follow. Only those
// rules may live here.
#pragma once

// The window may change its size while a tool runs; the console takes the
// new size before it draws a new page of a long message.
constexpr bool ScreenMayResize = true;
// A line feed alone starts the next row at its left, as a Linux terminal
// shows text with Unix line ends.
constexpr bool LineFeedStartsRow = true;
