// The word table: a hash table with open addressing over one heap array of
// item references. RecordTable holds a heap array of fixed-size records;
// WordTable adds the key function, the hash with its probe number, insertion
// and lookup. Keys are counted strings compared exactly (by a match function
// where the items derive their keys); the table owns its slot array, never
// the items.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

class RecordTable {
public:
    // Constant-initialised, so a table that is a static object needs no
    // start-up code; Init gives it its record size. Release ends its life:
    // prettify's one table lives until the program ends.
    constexpr RecordTable() : RecordSize(0), Capacity(0), Records(nullptr) {}

    void Init(uint16_t recordSize);
    // A new, uninitialised array of `count` records; any old one goes first.
    // False (and no array) for 0 records, more than 65520 bytes, or a block
    // the heap cannot give: this never reaches the out-of-memory handling.
    bool Allocate(uint16_t count);
    // Frees the array; Capacity becomes 0.
    virtual void Release();

    // One record (RecordSize bytes) in or out; the index is below Capacity.
    void Put(uint16_t index, const void* value);
    void Get(uint16_t index, void* value) const;

    uint16_t RecordSize;
    uint16_t Capacity;  // 0 while no array is held
    uint8_t* Records;
};

// The key function: an item's key.
typedef Text (*KeyFunction)(const void* item);
// Whether an item is stored under a key, for items that keep their key only
// in a form it is derived from (so that they need not hold it twice).
typedef bool (*KeyMatch)(const void* item, Text key);

// The hash of a key at probe p is (Sum + p * Weights) mod Capacity: Sum adds
// each character's code times its weight, Weights the weights alone. The
// weights run 1, 2, 4, ... 524288 and start again at 1 every 20 characters.
// Sums are kept in wrapping 32-bit arithmetic, as the hash itself is, so a
// key collected character by character hashes exactly as the whole key does.
struct KeyHash {
    uint32_t Sum;
    uint32_t Weights;
    uint32_t NextWeight;

    void Start() {
        Sum = 0;
        Weights = 0;
        NextWeight = 1;
    }
    void Add(uint8_t code) {
        Sum += NextWeight * code;
        Weights += NextWeight;
        // Doubling modulo 0FFFFFh: 2^20 leaves 1.
        NextWeight <<= 1;
        if (NextWeight == 0x100000) NextWeight = 1;
    }
};
KeyHash HashOf(Text key);

// The number of slots prettify's table has: a prime, so that every key's
// probes visit each slot before they repeat.
constexpr uint16_t WordTableSlots = 997;

class WordTable : public RecordTable {
public:
    constexpr WordTable() : MaxProbe(0), KeyOf(nullptr), Matches(nullptr) {}

    // `count` empty slots and the key function, with the match that
    // compares an item's key (none: KeyOf's result, exactly). False when the
    // array cannot be had, the key function is null, or the records do not
    // hold one item reference each.
    virtual bool Prepare(uint16_t count, KeyFunction keyOf, KeyMatch matches = nullptr);
    virtual uint16_t Hash(Text key, uint16_t probe) const;

    // Enters the item under its key, or replaces the item stored under that
    // key. False when the key is new and no free slot was met in Capacity
    // probes: the table is full and the item is not entered.
    bool Insert(Text key, void* item);
    // The item stored under the key, or null.
    void* Lookup(Text key) const;
    // The same for a key whose sums are already known (HashOf, or collected
    // with KeyHash::Add): one division a probe, no pass over the key.
    void* Lookup(Text key, const KeyHash& hash) const;
    // The same with the match given (a call `matches(item)`), for a caller
    // that holds the key in another form and compares it without deriving.
    template <typename Match>
    void* Find(const KeyHash& hash, Match matches) const;

    int16_t MaxProbe;  // never below the highest probe number in use
    KeyFunction KeyOf;
    KeyMatch Matches;

private:
    void* Item(uint16_t index) const { return reinterpret_cast<void* const*>(Records)[index]; }
    uint16_t Index(const KeyHash& hash, uint16_t probe) const {
        uint32_t sum = hash.Sum + probe * hash.Weights;
        // Every word of a source is looked up: dividing by a constant is a
        // multiplication.
        if (Capacity == WordTableSlots) return static_cast<uint16_t>(sum % WordTableSlots);
        return static_cast<uint16_t>(sum % Capacity);
    }
    bool Holds(const void* item, Text key) const {
        if (Matches) return Matches(item, key);
        Text stored = KeyOf(item);
        if (stored.Length != key.Length) return false;
        for (uint8_t i = 0; i < key.Length; ++i)
            if (stored.Chars[i] != key.Chars[i]) return false;
        return true;
    }
};

// Inline, since every word of a source is looked up.
inline void* WordTable::Lookup(Text key, const KeyHash& hash) const {
    return Find(hash, [this, key](const void* stored) { return Holds(stored, key); });
}

template <typename Match>
inline void* WordTable::Find(const KeyHash& hash, Match matches) const {
    for (int32_t probe = 0; probe <= MaxProbe; ++probe) {
        void* stored = Item(Index(hash, static_cast<uint16_t>(probe)));
        if (stored == nullptr) return nullptr;
        if (matches(stored)) return stored;
    }
    return nullptr;
}
