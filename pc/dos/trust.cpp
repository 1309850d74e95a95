// DOS backend: whether a found file may be believed. DOS has one user, so
// only that answer may live here.
#include "pc/trust.h"

bool dos::TrustedFile(const char*) { return true; }
