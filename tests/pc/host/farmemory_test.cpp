// Far memory on the host: blocks are distinct, their bytes come back as
// written, and a copy past a block's end stops the program as it would
// corrupt memory on DOS.
#include <gtest/gtest.h>

#include <cstring>

#include "pc/farmemory.h"

namespace {

TEST(FarMemory, BlocksKeepTheirBytes) {
    uint16_t one = farmemory::Allocate(2);
    uint16_t two = farmemory::Allocate(4096);
    ASSERT_NE(one, 0);
    ASSERT_NE(two, 0);
    EXPECT_NE(one, two);
    EXPECT_EQ(farmemory::Allocate(0), 0);
    EXPECT_EQ(farmemory::Allocate(4097), 0);
    farmemory::Write(one, 0, "0123456789abcdefghijklmnopqrstuv", 32);
    farmemory::Write(two, 65535 - 2, "xyz", 3);
    char back[33] = {};
    farmemory::Read(one, 3, back, 5);
    EXPECT_STREQ(back, "34567");
    farmemory::Read(two, 65533, back, 3);
    EXPECT_EQ(std::memcmp(back, "xyz", 3), 0);
}

TEST(FarMemoryDeathTest, ACopyPastTheBlockStops) {
    uint16_t block = farmemory::Allocate(1);
    char bytes[17] = {};
    EXPECT_DEATH(farmemory::Read(block, 0, bytes, 17), "");
    EXPECT_DEATH(farmemory::Write(block, 16, bytes, 1), "");
    EXPECT_DEATH(farmemory::Read(0, 0, bytes, 1), "");
}

}  // namespace
