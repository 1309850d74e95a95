// DOS backend: the directory search (INT 21h 4Eh and 4Fh) into the caller's
// search record, which DOS fills as its disk transfer area. Only find first
// and find next may live here.
#include <stddef.h>

#include "pc/dos.h"
#include "registers.h"

static_assert(sizeof(dos::SearchRecord) == 43, "the search record is DOS's disk transfer area");

namespace {

void SetTransferArea(dos::SearchRecord& record) {
    Registers r = {0x1A00, 0, 0, Near(&record), 0, 0};
    DosCall(r);
}

}  // namespace

uint16_t dos::FindFirst(const char* pattern, uint8_t attributes, SearchRecord& record) {
    SetTransferArea(record);
    Registers r = {0x4E00, 0, attributes, Near(pattern), 0, 0};
    return DosCall(r);
}

uint16_t dos::FindNext(SearchRecord& record) {
    SetTransferArea(record);
    Registers r = {0x4F00, 0, 0, 0, 0, 0};
    return DosCall(r);
}
