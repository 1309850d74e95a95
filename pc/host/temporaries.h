// Host backend: the program's own temporary files while they exist, so that
// an end the program's exit never sees (Ctrl-C or a signal at a line input,
// which ends the run at once, as DOS's Ctrl-C check does) still removes
// them. Only that record may live here.
#pragma once

#include <string>

// A temporary file made under this host path; forgotten once it is deleted
// or has taken another name.
void NoteTemporary(const std::string& hostPath);
void ForgetTemporary(const std::string& hostPath);
// Deletes every temporary file still noted.
void RemoveTemporaries();
