// The heap: 8-byte blocks, first fit, merging of free neighbours, the heap
// top, the largest free block, the DOS segments and the out-of-memory hook.
// Layouts are counted in Step()s, since the checking build keeps a red zone
// after every block; there a planted overrun must be reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/arena.h"
#include "pc/heap.h"
#include "pc/heapguard.h"

namespace {

// What a request of `size` bytes takes of the heap: its size and the red
// zone, in whole 8-byte granules, one at least.
uint16_t Step(uint16_t size) {
    uint16_t bytes = static_cast<uint16_t>((size + heapguard::RedZone() + 7) & ~7u);
    return bytes == 0 ? 8 : bytes;
}

// The request that takes `bytes` of the heap exactly.
uint16_t Fitting(uint16_t bytes) { return static_cast<uint16_t>(bytes - heapguard::RedZone()); }

uint8_t* HeapBase() {
    uintptr_t base = reinterpret_cast<uintptr_t>(arena::Base());
    return arena::Base() + (8 - base % 8) % 8;
}

uint16_t WholeHeap() {
    return static_cast<uint16_t>((arena::Size() - (HeapBase() - arena::Base())) & ~7u);
}

uint16_t SegmentAbove(uint32_t arenaOffset) {
    return static_cast<uint16_t>(arena::BaseSegment() + (arenaOffset + 15) / 16);
}

// Every test starts and must end with an empty heap: all its blocks released,
// the top back at the base.
class HeapTest : public ::testing::Test {
protected:
    void SetUp() override {
        heap::SetOutOfMemoryHook(nullptr);
        ASSERT_EQ(heap::LargestFree(), Fitting(WholeHeap()));
    }
    void TearDown() override {
        heap::SetOutOfMemoryHook(nullptr);
        EXPECT_EQ(heap::LargestFree(), Fitting(WholeHeap()));
        EXPECT_EQ(heap::TopSegment(), SegmentAbove(HeapBase() - arena::Base()));
    }
};

TEST_F(HeapTest, BlocksAreTakenInEightByteStepsFromTheBase) {
    uint8_t* a = static_cast<uint8_t*>(heap::Allocate(1));
    uint8_t* b = static_cast<uint8_t*>(heap::Allocate(9));
    uint8_t* c = static_cast<uint8_t*>(heap::Allocate(0));
    uint8_t* d = static_cast<uint8_t*>(heap::Allocate(8));
    EXPECT_EQ(a, HeapBase());
    EXPECT_EQ(b, a + Step(1));
    EXPECT_EQ(c, b + Step(9));
    EXPECT_EQ(d, c + Step(0));
    EXPECT_EQ(heap::LargestFree(), Fitting(WholeHeap() - Step(1) - Step(9) - Step(0) - Step(8)));
    heap::Release(d, 8);
    heap::Release(c, 0);
    heap::Release(b, 9);
    heap::Release(a, 1);
}

TEST_F(HeapTest, TopFollowsTheHighestBlockInUse) {
    uint32_t skip = static_cast<uint32_t>(HeapBase() - arena::Base());
    void* a = heap::Allocate(40);
    EXPECT_EQ(heap::TopSegment(), SegmentAbove(skip + Step(40)));
    void* b = heap::Allocate(100);
    EXPECT_EQ(heap::TopSegment(), SegmentAbove(skip + Step(40) + Step(100)));
    // A block below the top leaves the top where it is.
    heap::Release(a, 40);
    EXPECT_EQ(heap::TopSegment(), SegmentAbove(skip + Step(40) + Step(100)));
    // Releasing the topmost block lowers the top, over the free block below too.
    heap::Release(b, 100);
    EXPECT_EQ(heap::TopSegment(), SegmentAbove(skip));
}

TEST_F(HeapTest, LimitIsTheArenaEndInParagraphsRoundedUp) {
    EXPECT_EQ(heap::LimitSegment(), SegmentAbove(arena::Size()));
}

TEST_F(HeapTest, FirstHoleThatFitsIsUsedAndSplit) {
    uint8_t* a = static_cast<uint8_t*>(heap::Allocate(16));
    uint8_t* b = static_cast<uint8_t*>(heap::Allocate(48));
    uint8_t* c = static_cast<uint8_t*>(heap::Allocate(16));
    uint8_t* d = static_cast<uint8_t*>(heap::Allocate(64));
    uint8_t* e = static_cast<uint8_t*>(heap::Allocate(8));
    heap::Release(b, 48);
    heap::Release(d, 64);
    const uint16_t restOfFirst = Fitting(Step(48) - Step(24));
    const uint16_t restOfSecond = Fitting(Step(64) - Step(40));
    EXPECT_EQ(heap::Allocate(24), b);                       // the first hole, front part
    EXPECT_EQ(heap::Allocate(40), d);                       // the rest of the first is too small
    EXPECT_EQ(heap::Allocate(restOfFirst), b + Step(24));   // the rest of the first hole
    EXPECT_EQ(heap::Allocate(restOfSecond), d + Step(40));  // the rest of the second hole
    EXPECT_EQ(heap::Allocate(8), e + Step(8));              // no hole left: above the top
    heap::Release(e + Step(8), 8);
    heap::Release(d + Step(40), restOfSecond);
    heap::Release(b + Step(24), restOfFirst);
    heap::Release(d, 40);
    heap::Release(b, 24);
    heap::Release(e, 8);
    heap::Release(c, 16);
    heap::Release(a, 16);
}

// Three neighbours released in every order merge into one hole.
TEST_F(HeapTest, FreeNeighboursMergeWhateverTheOrder) {
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        uint8_t* blocks[3];
        for (auto& block : blocks) block = static_cast<uint8_t*>(heap::Allocate(16));
        uint8_t* guard = static_cast<uint8_t*>(heap::Allocate(8));  // keeps the hole below the top
        for (int i : order) heap::Release(blocks[i], 16);
        uint16_t whole = Fitting(3 * Step(16));
        EXPECT_EQ(heap::Allocate(whole), blocks[0]) << order[0] << order[1] << order[2];
        heap::Release(blocks[0], whole);
        heap::Release(guard, 8);
    }
}

TEST_F(HeapTest, LargestFreeIsTheLargestRequestThatSucceeds) {
    void* small = heap::Allocate(64);
    void* rest = heap::Allocate(heap::LargestFree());
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(heap::LargestFree(), 0);
    EXPECT_EQ(heap::Allocate(1), nullptr);  // no hook: the request fails
    heap::Release(small, 64);
    EXPECT_EQ(heap::LargestFree(), 64);
    EXPECT_EQ(heap::Allocate(65), nullptr);
    EXPECT_EQ(heap::Allocate(64), small);
    heap::Release(small, 64);
    heap::Release(rest, Fitting(WholeHeap() - Step(64)));
}

std::vector<uint16_t> hookCalls;
void* hookBlock;
uint16_t hookBlockSize;

heap::HookAnswer FailingHook(uint16_t size) {
    hookCalls.push_back(size);
    return heap::HookAnswer::Fail;
}

// Frees what it holds and asks for another try; fails once it holds nothing.
heap::HookAnswer FreeingHook(uint16_t size) {
    hookCalls.push_back(size);
    if (!hookBlock) return heap::HookAnswer::Fail;
    heap::Release(hookBlock, hookBlockSize);
    hookBlock = nullptr;
    return heap::HookAnswer::Retry;
}

TEST_F(HeapTest, HookIsAskedWithTheRequestedSize) {
    hookCalls.clear();
    heap::SetOutOfMemoryHook(FailingHook);
    void* all = heap::Allocate(Fitting(WholeHeap()));
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(hookCalls.empty());
    EXPECT_EQ(heap::Allocate(13), nullptr);
    EXPECT_EQ(hookCalls, std::vector<uint16_t>{13});
    // A request larger than the whole arena fails the same way.
    hookCalls.clear();
    EXPECT_EQ(heap::Allocate(0xFFFF), nullptr);
    EXPECT_EQ(hookCalls, std::vector<uint16_t>{0xFFFF});
    heap::Release(all, Fitting(WholeHeap()));
}

TEST_F(HeapTest, HookThatMakesRoomGetsTheRequestRetried) {
    hookCalls.clear();
    hookBlockSize = 256;
    hookBlock = heap::Allocate(hookBlockSize);
    void* rest = heap::Allocate(heap::LargestFree());
    heap::SetOutOfMemoryHook(FreeingHook);
    void* block = heap::Allocate(200);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(hookCalls, std::vector<uint16_t>{200});
    // Nothing left to free: the hook fails the next request.
    hookCalls.clear();
    EXPECT_EQ(heap::Allocate(200), nullptr);
    EXPECT_EQ(hookCalls, std::vector<uint16_t>{200});
    heap::Release(block, 200);
    heap::Release(rest, Fitting(WholeHeap() - Step(256)));
}

// A block released a second time is already free: the list stays as it was,
// and no later request gets memory that is in use.
TEST_F(HeapTest, ReleasingABlockTwiceChangesNothing) {
    uint8_t* a = static_cast<uint8_t*>(heap::Allocate(16));
    uint8_t* b = static_cast<uint8_t*>(heap::Allocate(16));
    uint8_t* c = static_cast<uint8_t*>(heap::Allocate(16));
    uint8_t* d = static_cast<uint8_t*>(heap::Allocate(16));
    const uint16_t two = Fitting(2 * Step(16)), three = Fitting(3 * Step(16));
    heap::Release(b, 16);
    heap::Release(b, 16);     // the hole itself
    heap::Release(a, 16);
    heap::Release(b, 16);     // inside the merged hole
    heap::Release(a, two);    // the hole again, whole
    heap::Release(a, three);  // reaching into the block in use beside it
    heap::Release(d, 16);
    heap::Release(d, 16);  // above the top now
    EXPECT_EQ(heap::LargestFree(), Fitting(WholeHeap() - 3 * Step(16)));
    EXPECT_EQ(heap::Allocate(two), a);
    EXPECT_EQ(heap::Allocate(16), c + Step(16));  // not c, which is in use
    EXPECT_EQ(heap::LargestFree(), Fitting(WholeHeap() - 4 * Step(16)));
    heap::Release(c + Step(16), 16);
    heap::Release(c, 16);
    heap::Release(a, two);
}

// The allocator starts itself; a later Start must not forget blocks in use.
TEST_F(HeapTest, LateStartKeepsBlocksInUse) {
    void* a = heap::Allocate(32);
    heap::Start();
    void* b = heap::Allocate(32);
    EXPECT_EQ(static_cast<uint8_t*>(b), static_cast<uint8_t*>(a) + Step(32));
    heap::Release(b, 32);
    heap::Release(a, 32);
}

// Two neighbouring blocks in the one arena: a write one byte past the first
// must stop the checking build with the sanitizer's report, as an overrun of
// a C library block would. The plain build has no guards to show.
TEST(HeapGuard, AnOverrunIntoTheNextBlockIsReported) {
    if (heapguard::RedZone() == 0) GTEST_SKIP() << "the plain build keeps no guards";
    uint8_t* first = static_cast<uint8_t*>(heap::Allocate(16));
    uint8_t* second = static_cast<uint8_t*>(heap::Allocate(16));
    ASSERT_LT(first, second);
    volatile uint8_t* past = first + 16;
    EXPECT_DEATH(*past = 1, "AddressSanitizer: use-after-poison");
    // Within its block every byte may be written, and a released block is
    // guarded again.
    for (int i = 0; i < 16; ++i) first[i] = static_cast<uint8_t>(i);
    heap::Release(second, 16);
    volatile uint8_t* released = second;
    EXPECT_DEATH(*released = 1, "AddressSanitizer: use-after-poison");
    heap::Release(first, 16);
}

}  // namespace
