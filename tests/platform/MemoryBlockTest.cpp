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

// Blocks from empty to the size of a sound: each holds its first and last byte, keeps them
// through a move, and gives way to the next.
TEST(MemoryBlock, EverySizeHoldsItsBytesThroughAMove) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    const std::size_t anSizes[] = {0, 2, 8 * kMiB - 1, 8 * kMiB, 8 * kMiB + 4097, 33 * kMiB + 3};
    CMemoryBlock kept;
    for (std::size_t iSize : anSizes) {
        SCOPED_TRACE(iSize);
        CMemoryBlock block;
        ASSERT_TRUE(block.Alloc(iSize));
        EXPECT_EQ(block.GetSize(), iSize);
        std::uint8_t* p = block.Lock();
        ASSERT_NE(p, nullptr);
        if (iSize > 0) {
            p[0] = 0x5a;
            p[iSize - 1] = 0xa5;
        }
        block.Unlock();
        kept = std::move(block);
        EXPECT_FALSE(block.IsAllocated());
        ASSERT_EQ(kept.GetSize(), iSize);
        const std::uint8_t* q = kept.Lock();
        EXPECT_EQ(q, p);
        if (iSize > 0) {
            EXPECT_EQ(q[0], 0x5a);
            EXPECT_EQ(q[iSize - 1], 0xa5);
        }
        kept.Unlock();
    }
    kept.Free();
    EXPECT_FALSE(kept.IsAllocated());
}

} // namespace
} // namespace mirelo
