// What countdown's command line asks for. The tool takes no options and
// ignores its command line, save a line that is nothing but a request for
// help (-?, on DOS also /?, or --help) or for the version (-V, /V or
// --version; a long name may be shortened), which it answers as every tool
// of the suite does. Any other line still gives the count, as it always has.
#pragma once

#include <stdint.h>

enum class Request : uint8_t { Count, Help, Version };

// The request of a command tail laid out as DOS lays out the program's own
// (a length byte, then the characters).
Request RequestOfTail(const uint8_t* tail);
