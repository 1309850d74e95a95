// Host backend: where an installed tool finds its data and the suite's
// command interpreter. Only that search may live here.
//
// In the build's bin/ and in a distribution's bin the data files (message
// databases, prettify's word list) and `command` lie beside the tools, as on
// DOS. Installed on the host, bin/ holds the tools alone: the data lies in
// the data directory (share/dostools beside bin/), and `command` in a
// directory of its own (libexec/dostools), where it cannot stand in front of
// the shell's own `command` on the search path. The DOS side goes on seeing
// its data beside the program.
#pragma once

#include <string>

// The directory whose files the DOS side sees beside the program: the
// executable's own when the message database tools.ini lies there, else the
// installed data directory when it lies there, else the executable's own.
std::string DataDirectory();

// The suite's interpreter stand-in: `command` beside the executable, else
// in the installed interpreter directory; empty when neither is there.
std::string InstalledInterpreter();
