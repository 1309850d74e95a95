// Host backend: the platform trace. When PC_TRACE names a file, every BIOS
// call, port access and DOS service the backend receives appends one line to
// it, naming the service and its register values ("int16 ax=0305 bh=03 bl=00",
// "out 43 b6"). Only the backend's own trace plumbing may live here.
#pragma once

// printf-style; the line end is added.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
