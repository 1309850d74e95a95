// DOS backend: the top of a project's tree. DOS marks none, so only that
// answer may live here.
#include "pc/projecttop.h"

bool dos::ProjectTop(const char*) { return false; }
