// setup's template expansion: the units configuration and the two batch
// files, each copied byte for byte from its template in install\ with the
// setting escapes (F5h and a selector) replaced; an existing target is kept
// under the backup name first.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

const uint8_t SettingEscape = 0xF5;

// Ends the run when the old target cannot be renamed to its backup (5), the
// target cannot be created or written (4), or the template cannot be opened
// (3) or read (4).
void ExpandTemplate(Text templateName, Text target);
void ExpandTemplates();
