// setup's installation step: the manual look-up pipeline, and the copy or
// move of the distribution's bin, lib and include files into their target
// directories through the command interpreter.
#pragma once

#include "frame/strings.h"

void BuildManualCommand();
// Copies or moves each directory by its action. A move deletes only the
// files that arrived; what stayed behind is reported, and a directory that
// did not arrive whole makes the run end with 4.
void CopyDistribution();
