// Host backend: far memory blocks as blocks of the process's own memory,
// numbered from 1 as segments are, and every copy checked against its
// block's end, so that an overrun fails where DOS would corrupt memory.
// Only far memory may live here.
#include "pc/farmemory.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<std::vector<uint8_t>>& Blocks() {
    static std::vector<std::vector<uint8_t>> blocks;
    return blocks;
}

uint8_t* Bytes(uint16_t segment, uint16_t offset, uint16_t size) {
    std::vector<std::vector<uint8_t>>& blocks = Blocks();
    if (segment == 0 || segment > blocks.size() || offset + size > blocks[segment - 1].size()) std::abort();
    return blocks[segment - 1].data() + offset;
}

}  // namespace

uint16_t farmemory::Allocate(uint16_t paragraphs) {
    if (paragraphs == 0 || paragraphs > 4096 || Blocks().size() >= 0xFFFF) return 0;
    Blocks().emplace_back(static_cast<size_t>(paragraphs) * 16);
    return static_cast<uint16_t>(Blocks().size());
}

void farmemory::Read(uint16_t segment, uint16_t offset, void* to, uint16_t size) {
    std::memcpy(to, Bytes(segment, offset, size), size);
}

void farmemory::Write(uint16_t segment, uint16_t offset, const void* from, uint16_t size) {
    std::memcpy(Bytes(segment, offset, size), from, size);
}
