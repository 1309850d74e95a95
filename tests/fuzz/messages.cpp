// Fuzz target: the message database. Input, split at NUL bytes: a header
// ("NUMBER" or "NUMBER,ROWS" for a console of that many window rows, which
// pages), the section, the program's file name, the argument, the keys
// typed at the page prompt, and the database text. Each input looks the
// number up in the section and the common section, as a one-line text and
// printed with argument, escapes and paging; the database must end closed
// and the heap untouched, and a raw text holds no carriage return (DOS
// lines end at one; a line feed alone is an ordinary character).
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "frame/frame.h"
#include "frame/messages.h"
#include "frame/text.h"
#include "support/check.h"
#include "support/harness.h"
#include "support/memorydisk.h"

namespace {

struct Lookup {
    uint16_t Number;
    String<255> Argument;
    LineString Own, Common;
};

void ShowAll(void* context) {
    Lookup& lookup = *static_cast<Lookup*>(context);
    ShowMessage(lookup.Number, lookup.Argument);
    ShowCommonMessage(lookup.Number, lookup.Argument);
    MessageText(lookup.Number, lookup.Own);
    CommonMessageText(lookup.Number, lookup.Common);
}

Text View(const std::string& s) { return Text(s.data(), static_cast<uint8_t>(s.size() < 255 ? s.size() : 255)); }

bool HasCarriageReturn(Text text) {
    for (unsigned i = 1; i <= text.Length; ++i)
        if (text[i] == '\r') return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = harness::Parts(data, size, 6);
    const std::string& header = parts[0];
    unsigned long number = strtoul(header.c_str(), nullptr, 10);
    size_t comma = header.find(',');
    unsigned long rows = comma == std::string::npos ? 0 : strtoul(header.c_str() + comma + 1, nullptr, 10);

    memorydisk::Clear();
    memorydisk::Put("C:\\TOOLS\\TOOLS.INI", parts[5]);
    CopyString(DatabasePath, Text("C:\\TOOLS\\TOOLS.INI"));
    SetProgramName(View(parts[1]));
    CopyString(ProgramFileName, View(parts[2]));
    Interactive = rows != 0;
    WindowBottom = static_cast<uint16_t>(rows % 25);
    harness::TypeKeys(parts[4]);

    Lookup lookup;
    lookup.Number = static_cast<uint16_t>(number);
    CopyString(lookup.Argument, View(parts[3]));
    int end = harness::Run(ShowAll, &lookup);
    Require(end == harness::NoExit, "the lookup ended the program with " + std::to_string(end));
    Require(memorydisk::OpenHandles() == 0, "the database was left open");
    Require(harness::HeapIsEmpty(), "the lookup took heap memory");
    Require(!HasCarriageReturn(lookup.Own) && !HasCarriageReturn(lookup.Common), "a raw text holds a line end");
    return 0;
}
