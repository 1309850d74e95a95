// The word table: the hash's values and its probe rule, placement and
// replacement, MaxProbe and the lookups it bounds, a full table, and the
// array's allocation limits; and a match function for keys the items derive.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pc/heap.h"
#include "prettify/wordtable.h"

namespace {

// Items of these tests: a key of their own.
struct Item {
    std::string Key;
};

int KeyCalls = 0;
Text KeyOfItem(const void* item) {
    ++KeyCalls;
    const std::string& key = static_cast<const Item*>(item)->Key;
    return Text(key.data(), static_cast<uint8_t>(key.size()));
}

Text T(const std::string& s) { return Text(s.data(), static_cast<uint8_t>(s.size())); }

// The hash as its definition gives it: every character's code plus the
// probe number, times the character's weight.
uint16_t DefinedHash(const std::string& key, uint16_t probe, uint16_t capacity) {
    uint32_t weight = 1, sum = 0;
    for (unsigned char c : key) {
        sum += weight * (c + probe);
        weight = (weight * 2) % 1048575;
    }
    return static_cast<uint16_t>(sum % capacity);
}

class WordTableTest : public ::testing::Test {
protected:
    void SetUp() override { table_.Init(sizeof(void*)); }
    void TearDown() override { table_.Release(); }

    void Prepare(uint16_t slots) { ASSERT_TRUE(table_.Prepare(slots, KeyOfItem)); }
    unsigned FilledSlots() const {
        unsigned filled = 0;
        for (uint16_t i = 0; i < table_.Capacity; ++i) {
            void* item;
            table_.Get(i, &item);
            if (item) ++filled;
        }
        return filled;
    }
    void* Slot(uint16_t index) const {
        void* item;
        table_.Get(index, &item);
        return item;
    }
    // Keys whose probe-0 slot is the same as the first one's.
    std::vector<std::string> CollidingKeys(unsigned count) const {
        std::vector<std::string> keys{"BEGIN"};
        uint16_t slot = table_.Hash(T("BEGIN"), 0);
        // Five letters, as BEGIN has: the probes then step alike.
        for (unsigned n = 0; keys.size() < count && n < 26u * 26 * 26 * 26 * 26; ++n) {
            std::string key;
            for (unsigned rest = n, i = 0; i < 5; ++i, rest /= 26) key += static_cast<char>('A' + rest % 26);
            if (key != "BEGIN" && table_.Hash(T(key), 0) == slot) keys.push_back(key);
        }
        return keys;
    }

    WordTable table_;
};

TEST_F(WordTableTest, HashesTheListedKeys) {
    Prepare(997);
    struct Case {
        std::string key;
        uint16_t probe;
        uint16_t index;
    } const cases[] = {
        {"A", 0, 65},
        {"AB", 0, 197},
        {"AB", 1, 200},
        {"BEGIN", 0, 326},
        {"BEGIN", 1, 357},
        {std::string(20, 'A'), 0, 461},
        {std::string(21, 'A'), 0, 526},
        {"", 0, 0},
        {"", 5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(table_.Hash(T(c.key), c.probe), c.index) << c.key << " probe " << c.probe;
    EXPECT_EQ(HashOf(T("BEGIN")).Sum, 2320u);
    EXPECT_EQ(HashOf(T(std::string(20, 'A'))).Sum, 68157375u);
    EXPECT_EQ(HashOf(T(std::string(21, 'A'))).Sum, 68157440u);
}

// The sums stand for the definition at every probe, also for long keys and
// high probes where the 32-bit sum wraps, and summing character by character
// gives the sums of the whole key.
TEST_F(WordTableTest, HashEqualsItsDefinition) {
    Prepare(997);
    std::mt19937 random(7);
    for (int n = 0; n < 2000; ++n) {
        std::string key(random() % 256, ' ');
        for (char& c : key) c = static_cast<char>(random() % 256);
        KeyHash collected;
        collected.Start();
        for (unsigned char c : key) collected.Add(c);
        KeyHash whole = HashOf(T(key));
        EXPECT_EQ(collected.Sum, whole.Sum);
        EXPECT_EQ(collected.Weights, whole.Weights);
        uint16_t probe = static_cast<uint16_t>(random() % 1000);
        ASSERT_EQ(table_.Hash(T(key), probe), DefinedHash(key, probe, 997)) << key.size() << " " << probe;
    }
}

TEST_F(WordTableTest, FreshTableFindsNothingAndComparesNothing) {
    Prepare(997);
    EXPECT_EQ(table_.MaxProbe, 1);
    KeyCalls = 0;
    for (const char* key : {"BEGIN", "A", "", "WRITELN"}) EXPECT_EQ(table_.Lookup(Text(key, static_cast<uint8_t>(strlen(key)))), nullptr);
    EXPECT_EQ(KeyCalls, 0);
}

TEST_F(WordTableTest, PlacesAtTheFirstFreeProbeAndFindsEveryKey) {
    Prepare(997);
    std::vector<std::string> keys = CollidingKeys(3);
    Item items[3] = {{keys[0]}, {keys[1]}, {keys[2]}};
    EXPECT_TRUE(table_.Insert(T(keys[0]), &items[0]));
    EXPECT_EQ(Slot(table_.Hash(T(keys[0]), 0)), &items[0]);
    EXPECT_EQ(table_.MaxProbe, 1);  // placed at probe 0
    EXPECT_TRUE(table_.Insert(T(keys[1]), &items[1]));
    EXPECT_EQ(Slot(table_.Hash(T(keys[1]), 1)), &items[1]);
    EXPECT_EQ(table_.MaxProbe, 1);
    EXPECT_TRUE(table_.Insert(T(keys[2]), &items[2]));
    EXPECT_EQ(Slot(table_.Hash(T(keys[2]), 2)), &items[2]);
    EXPECT_EQ(table_.MaxProbe, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table_.Lookup(T(keys[i])), &items[i]);
        EXPECT_EQ(table_.Lookup(T(keys[i]), HashOf(T(keys[i]))), &items[i]);
    }
    EXPECT_EQ(FilledSlots(), 3u);
}

TEST_F(WordTableTest, SameKeyReplacesTheItemInItsSlot) {
    Prepare(997);
    std::vector<std::string> keys = CollidingKeys(2);
    Item first{keys[0]}, second{keys[1]}, again{keys[1]};
    table_.Insert(T(keys[0]), &first);
    table_.Insert(T(keys[1]), &second);
    int16_t maxProbe = table_.MaxProbe;
    EXPECT_TRUE(table_.Insert(T(keys[1]), &again));
    EXPECT_EQ(Slot(table_.Hash(T(keys[1]), 1)), &again);
    EXPECT_EQ(FilledSlots(), 2u);
    EXPECT_EQ(table_.MaxProbe, maxProbe);
    EXPECT_EQ(table_.Lookup(T(keys[1])), &again);
}

// After an insertion had to go to probe 3, MaxProbe is 3, and a lookup of an
// absent key compares at most the items of probes 0 to 3.
TEST_F(WordTableTest, MaxProbeBoundsTheLookups) {
    Prepare(997);
    std::string key = "PROCEDURE";
    Item blockers[3] = {{"X1"}, {"X2"}, {"X3"}};
    // A slot holds an item reference: Put copies the reference, not the item.
    for (uint16_t p = 0; p < 3; ++p) {
        void* blocker = &blockers[p];
        table_.Put(table_.Hash(T(key), p), &blocker);
    }
    Item item{key};
    EXPECT_TRUE(table_.Insert(T(key), &item));
    EXPECT_EQ(Slot(table_.Hash(T(key), 3)), &item);
    EXPECT_EQ(table_.MaxProbe, 3);
    EXPECT_EQ(table_.Lookup(T(key)), &item);

    // An absent key whose probes 0 to 4 all meet items: only 0 to 3 count.
    std::string absent = "FUNCTION";
    Item more[5] = {{"Y1"}, {"Y2"}, {"Y3"}, {"Y4"}, {"FUNCTION"}};
    for (uint16_t p = 0; p < 5; ++p) {
        void* other = &more[p];
        table_.Put(table_.Hash(T(absent), p), &other);
    }
    KeyCalls = 0;
    EXPECT_EQ(table_.Lookup(T(absent)), nullptr);
    EXPECT_EQ(KeyCalls, 4);
    KeyCalls = 0;
    EXPECT_EQ(table_.Lookup(T(absent), HashOf(T(absent))), nullptr);
    EXPECT_EQ(KeyCalls, 4);
}

TEST_F(WordTableTest, LookupStopsAtTheFirstEmptySlot) {
    Prepare(997);
    std::vector<std::string> keys = CollidingKeys(3);
    Item items[3] = {{keys[0]}, {keys[1]}, {keys[2]}};
    for (int i = 0; i < 3; ++i) table_.Insert(T(keys[i]), &items[i]);
    // An absent key with the same first slot walks the filled probes 0 to 2
    // and stops at its empty probe 3 (MaxProbe is 2, so it would stop there
    // anyway); one whose first slot is empty compares nothing.
    KeyCalls = 0;
    std::string absent = CollidingKeys(4)[3];
    EXPECT_EQ(table_.Lookup(T(absent)), nullptr);
    EXPECT_LE(KeyCalls, 3);
    KeyCalls = 0;
    EXPECT_EQ(table_.Lookup(T("ZZZZZZ")), nullptr);
    EXPECT_EQ(KeyCalls, 0);
}

// When every slot holds another key the insertion ends after Capacity probes
// and refuses; a key already present is still replaced.
TEST_F(WordTableTest, FullTableRefusesNewKeys) {
    for (uint16_t slots : {5, 4, 1}) {
        SCOPED_TRACE(slots);
        Prepare(slots);
        std::vector<Item> items;
        items.reserve(100);
        unsigned entered = 0;
        for (int n = 0; n < 100 && entered < slots; ++n) {
            items.push_back({std::string(1, static_cast<char>('A' + n % 26)) + std::to_string(n)});
            if (table_.Insert(T(items.back().Key), &items.back())) ++entered;
        }
        // With a prime number of slots every key finds a free slot until all
        // are full.
        if (slots != 4) EXPECT_EQ(entered, slots);
        EXPECT_EQ(FilledSlots(), entered);
        Item extra{"EXTRA"};
        if (entered == slots) EXPECT_FALSE(table_.Insert(T(extra.Key), &extra));
        EXPECT_EQ(table_.Lookup(T(extra.Key)), nullptr);
        Item again{items[0].Key};
        EXPECT_TRUE(table_.Insert(T(again.Key), &again));
        EXPECT_EQ(table_.Lookup(T(again.Key)), &again);
        table_.Release();
    }
}

TEST_F(WordTableTest, AllocateRefusesWhatTheHeapCannotGive) {
    RecordTable records;
    records.Init(4);
    EXPECT_FALSE(records.Allocate(0));
    EXPECT_EQ(records.Capacity, 0);
    EXPECT_FALSE(records.Allocate(65521));
    EXPECT_EQ(records.Capacity, 0);
    EXPECT_FALSE(records.Allocate(16381));  // 65524 bytes: more than one block
    EXPECT_EQ(records.Capacity, 0);
    records.Init(1);
    uint16_t free = heap::LargestFree();
    EXPECT_FALSE(records.Allocate(static_cast<uint16_t>(free + 8)));  // never the out-of-memory end
    EXPECT_EQ(records.Capacity, 0);
    ASSERT_TRUE(records.Allocate(100));
    EXPECT_EQ(records.Capacity, 100);
    // A second array replaces the first, which goes back to the heap.
    uint16_t before = heap::LargestFree();
    ASSERT_TRUE(records.Allocate(100));
    EXPECT_EQ(heap::LargestFree(), before);
    records.Release();
    EXPECT_EQ(records.Capacity, 0);
    EXPECT_EQ(heap::LargestFree(), free);
}

TEST_F(WordTableTest, PrepareNeedsAKeyFunction) {
    EXPECT_FALSE(table_.Prepare(997, nullptr));
    EXPECT_EQ(table_.Capacity, 997);  // allocated, not filled
    EXPECT_TRUE(table_.Prepare(997, KeyOfItem));
    EXPECT_EQ(FilledSlots(), 0u);
    EXPECT_FALSE(table_.Prepare(0, KeyOfItem));
    EXPECT_EQ(table_.Capacity, 0);
}

}  // namespace

namespace {

// Items that keep only a spelling, their key its upper case.
bool SpellingHasKey(const void* item, Text key) {
    const std::string& spelling = static_cast<const Item*>(item)->Key;
    if (spelling.size() != key.Length) return false;
    for (size_t i = 0; i < spelling.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(spelling[i])) != static_cast<unsigned char>(key.Chars[i])) return false;
    return true;
}

TEST_F(WordTableTest, AMatchFunctionComparesTheKeysItemsDerive) {
    ASSERT_TRUE(table_.Prepare(997, KeyOfItem, SpellingHasKey));
    Item writeln{"WriteLn"}, begin{"begin"}, replacement{"BEGIN"};
    ASSERT_TRUE(table_.Insert(T("WRITELN"), &writeln));
    ASSERT_TRUE(table_.Insert(T("BEGIN"), &begin));
    EXPECT_EQ(table_.Lookup(T("WRITELN")), &writeln);
    EXPECT_EQ(table_.Lookup(T("BEGIN")), &begin);
    EXPECT_EQ(table_.Lookup(T("WriteLn")), nullptr);  // keys are the upper case
    EXPECT_EQ(table_.Lookup(T("WRITE")), nullptr);
    // The same key replaces the item in its slot.
    ASSERT_TRUE(table_.Insert(T("BEGIN"), &replacement));
    EXPECT_EQ(table_.Lookup(T("BEGIN")), &replacement);
    EXPECT_EQ(FilledSlots(), 2u);
}

}  // namespace
