// Host backend: where the text that the tools write for a person differs
// from DOS text on this machine, for the core to follow. Only those rules
// and the calls that tell the backend what a handle carries may live here.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

// Redirected standard output and error reach files and pipes as the host's
// text (UTF-8, LF line ends). A file name in that text is written as the
// host names the file, so the core marks where each name begins and ends.
constexpr bool NamesMarked = true;
// A message is followed by an empty line only on the screen: a log or a
// pipe gets one line per message.
constexpr bool MessagesSpacedOffScreen = false;

// Standard output carries the bytes of a file (a rewritten source) rather
// than text for a person, and passes them unchanged; or text again.
void HandleCarriesData(uint16_t handle, bool data);
// A marked name as the screen shows it: the host's name in the screen's
// characters, where the code page holds them.
void ScreenFormOfName(StringRef name);
// The country code whose message database speaks the user's language: the
// language of the locale, unless COUNTRY names a country.
uint16_t LanguageCountry(uint16_t country);
