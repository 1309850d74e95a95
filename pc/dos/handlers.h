// DOS backend: the program's own handlers for DOS's Ctrl-C (INT 23h) and
// critical error (INT 24h) interrupts, installed at start-up and handed back
// to the system's while a child program runs. Only those may live here.
#pragma once

// Saves the system's handlers and installs the program's.
void InstallDosHandlers();
// The system's handlers while a child runs (false), the program's again
// afterwards (true).
void UseOwnDosHandlers(bool own);
