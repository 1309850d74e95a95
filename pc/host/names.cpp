// Host backend: names from outside the command tail, as Linux programs write
// them: a list's names and the arguments beyond the tail in DOS form, and a
// response file's word that begins with '/' taken for the absolute path of
// an existing file. Only those may live here.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "pc/names.h"
#include "cp437.h"
#include "paths.h"
#include "tail.h"

namespace {

bool PutCounted(const std::string& text, uint8_t* counted, uint8_t capacity) {
    if (text.size() > capacity) return false;
    counted[0] = static_cast<uint8_t>(text.size());
    std::memcpy(counted + 1, text.data(), text.size());
    return true;
}

// Made on first use: the split at start-up may come before this file's
// objects are constructed.
std::vector<std::string>& Beyond() {
    static std::vector<std::string> names;
    return names;
}
size_t NextBeyond;
bool OptionAmong;

}  // namespace

// Programs other than the one that takes names beyond its tail. Defined
// apart from psp.cpp, which reads it: there the compiler would take this
// value for the program's own.
__attribute__((weak)) extern const bool names::TakesArgumentsBeyondTail = false;

void KeepArgumentsBeyondTail(std::vector<std::string> names, bool optionAmong) {
    Beyond() = std::move(names);
    OptionAmong = optionAmong;
}

bool names::OptionBeyondTail() { return OptionAmong; }

bool names::ListedNameDosForm(const char* name, uint16_t length, uint8_t* counted, uint8_t capacity) {
    return PutCounted(DosPath(std::string(name, length)), counted, capacity);
}

uint16_t names::ArgumentsBeyondTail() {
    size_t count = Beyond().size();
    return static_cast<uint16_t>(count > 0xFFFF ? 0xFFFF : count);
}

bool names::NextArgumentBeyondTail(uint8_t* counted, uint8_t capacity) {
    const std::vector<std::string>& beyond = Beyond();
    counted[0] = 0;
    while (NextBeyond < beyond.size())
        if (PutCounted(beyond[NextBeyond++], counted, capacity)) return true;
    return false;
}

// The word is DOS text, as the whole file is read: its host form is the name.
bool names::SlashWordNamesFile(const char* word, uint8_t length) {
    struct stat status;
    return length > 0 && word[0] == '/' && stat(HostText(std::string(word, length)).c_str(), &status) == 0;
}
