// DOS backend: where the text that the tools write for a person differs
// from DOS text on this machine. It is DOS text: nothing differs, and each
// call compiles to nothing. Only those rules may live here.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

// Names are DOS names wherever they are written: nothing marks them.
constexpr bool NamesMarked = false;
// Every message is followed by an empty line, redirected or not.
constexpr bool MessagesSpacedOffScreen = true;

// Every handle carries DOS's bytes.
inline void HandleCarriesData(uint16_t, bool) {}
// Never called: no name is marked.
void ScreenFormOfName(StringRef name);
// The messages follow DOS's country.
inline uint16_t LanguageCountry(uint16_t country) { return country; }
