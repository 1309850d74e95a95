// Test support: moving between the suite's counted strings and std::string,
// host paths in the DOS form the core expects, and DOS text files.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "frame/strings.h"

namespace support {

inline std::string S(Text t) { return std::string(t.Chars, t.Length); }
// A view of the string's characters (at most 255): the string must outlive it.
inline Text T(const std::string& s) {
    return Text(s.data(), static_cast<uint8_t>(s.size() < 255 ? s.size() : 255));
}

// /home/x becomes C:\home\x, as the host backend presents it.
inline std::string DosPath(const std::string& host) {
    std::string dos = "C:" + host;
    for (char& c : dos)
        if (c == '/') c = '\\';
    return dos;
}

// The lines as a DOS text file, each ended with CR LF.
inline std::string DosLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace support
