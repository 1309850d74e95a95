// Host backend: the text that the tools write to redirected standard output
// and error, turned into the host's text on its way out. Only that
// translation and what it keeps between writes may live here.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

// Handles 1 and 2 carry DOS text, which reaches the file or pipe as the
// host's, unless the tool has said that the handle carries data.
bool CarriesText(uint16_t handle);
// The host form of a block of DOS text written to the handle: code page 437
// as UTF-8, CR LF as LF, each marked name as the host names the file. A CR
// at the block's end, and a name not yet closed, wait for the next block.
std::string HostTextOf(uint16_t handle, const char* bytes, size_t count);
// What the handle's text still holds back, now given out as it stands: for
// the end of the run, or before the handle carries data.
std::string HeldBackText(uint16_t handle);
// Writes out what handles 1 and 2 hold back; at the end of the run.
void FlushHeldBackText();
