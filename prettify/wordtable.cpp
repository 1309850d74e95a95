// The word table: the record array and the hashed slots over it.
#include "prettify/wordtable.h"

#include "frame/memory.h"
#include "pc/heap.h"

namespace {

// The largest block the heap hands out in one piece.
constexpr uint32_t LargestBlock = 65520;

}  // namespace

void RecordTable::Init(uint16_t recordSize) {
    RecordSize = recordSize;
    Capacity = 0;
    Records = nullptr;
}

bool RecordTable::Allocate(uint16_t count) {
    if (Capacity > 0) Release();
    if (count == 0 || count > LargestBlock) return false;
    uint32_t bytes = static_cast<uint32_t>(count) * RecordSize;
    // Tested before asking, so a table too large for the heap is the
    // caller's to report, not an out-of-memory end of the program.
    if (bytes == 0 || bytes > LargestBlock || bytes > heap::LargestFree()) return false;
    Records = static_cast<uint8_t*>(heap::Allocate(static_cast<uint16_t>(bytes)));
    if (Records == nullptr) return false;
    Capacity = count;
    return true;
}

void RecordTable::Release() {
    if (Capacity > 0) heap::Release(Records, static_cast<uint16_t>(Capacity * RecordSize));
    Records = nullptr;
    Capacity = 0;
}

void RecordTable::Put(uint16_t index, const void* value) {
    CopyBytes(Records + static_cast<uint32_t>(index) * RecordSize, value, RecordSize);
}

void RecordTable::Get(uint16_t index, void* value) const {
    CopyBytes(value, Records + static_cast<uint32_t>(index) * RecordSize, RecordSize);
}

KeyHash HashOf(Text key) {
    KeyHash hash;
    hash.Start();
    for (uint8_t i = 0; i < key.Length; ++i) hash.Add(static_cast<uint8_t>(key.Chars[i]));
    return hash;
}

bool WordTable::Prepare(uint16_t count, KeyFunction keyOf, KeyMatch matches) {
    if (!Allocate(count)) return false;
    if (keyOf == nullptr || RecordSize != sizeof(void*)) return false;
    KeyOf = keyOf;
    Matches = matches;
    MaxProbe = 1;
    void* empty = nullptr;
    for (uint16_t i = 0; i < Capacity; ++i) Put(i, &empty);
    return true;
}

uint16_t WordTable::Hash(Text key, uint16_t probe) const { return Index(HashOf(key), probe); }

bool WordTable::Insert(Text key, void* item) {
    // The key's sums once: each probe is then one division.
    KeyHash hash = HashOf(key);
    // No item is ever removed, so a key already stored lies before the
    // first empty slot of its probes: the search ends there, placing the
    // item in that slot, or at the slot that holds the key, replacing it.
    for (uint16_t probe = 0; probe < Capacity; ++probe) {
        uint16_t slot = Index(hash, probe);
        void* stored = Item(slot);
        if (stored != nullptr && !Holds(stored, key)) continue;
        Put(slot, &item);
        if (stored == nullptr && probe > MaxProbe) MaxProbe = static_cast<int16_t>(probe);
        return true;
    }
    // Every slot holds another key: the probes have gone round the table.
    return false;
}

void* WordTable::Lookup(Text key) const { return Lookup(key, HashOf(key)); }

