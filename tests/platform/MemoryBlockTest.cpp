#include <gtest/gtest.h>

#include "platform/MemoryBlock.h"

namespace mirelo {
namespace {

TEST(MemoryBlock, PinsNestAndLockFailsWithoutBlock) {
    CMemoryBlock block;
    EXPECT_EQ(block.Lock(), nullptr);
    EXPECT_EQ(block.GetPinCount(), 0);
    ASSERT_TRUE(block.Alloc(16));
    std::uint8_t* p1 = block.Lock();
    std::uint8_t* p2 = block.Lock();
    EXPECT_NE(p1, nullptr);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(block.GetPinCount(), 2);
    block.Unlock();
    block.Unlock();
    block.Unlock(); // an extra unlock does not go below zero
    EXPECT_EQ(block.GetPinCount(), 0);
    EXPECT_EQ(block.GetSize(), 16u);
}

TEST(MemoryBlock, MoveTakesTheBlock) {
    CMemoryBlock a;
    ASSERT_TRUE(a.Alloc(4));
    a.Lock()[0] = 42;
    a.Unlock();
    CMemoryBlock b = std::move(a);
    EXPECT_FALSE(a.IsAllocated());
    ASSERT_TRUE(b.IsAllocated());
    EXPECT_EQ(b.Lock()[0], 42);
    b.Unlock();
}

} // namespace
} // namespace mirelo
