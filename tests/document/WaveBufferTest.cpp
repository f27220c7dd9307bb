/*
 * Checks how CWaveBuffer keeps its memory block, its data size and its HasData flag, which change
 * separately. Allocate gives a block and sets the size to 0, ReadData fills the block and sets
 * size and flag, and the frame count follows from size and format.
 */
#include <gtest/gtest.h>

#include "document/WaveBuffer.h"
#include "platform/RiffFile.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

TEST(WaveBuffer, NewBufferHoldsNothing) {
    CWaveBuffer wave;
    EXPECT_FALSE(wave.HasData());
    EXPECT_EQ(wave.GetDataSize(), 0u);
    EXPECT_EQ(wave.Lock(), nullptr);
    EXPECT_FALSE(wave.IsValid());
    EXPECT_EQ(wave.GetFrameCount(), 0u);
}

TEST(WaveBuffer, AllocateReplacesTheBlockAndResetsTheSize) {
    test::CTempDir dir;
    test::WriteFile(dir.File("d"), test::PatternBytes(8, 1));
    CWaveBuffer wave;
    ASSERT_NE(wave.Allocate(8), nullptr);
    CRiffFile file;
    ASSERT_TRUE(file.Open(dir.File("d"), CRiffFile::EMode::Read));
    ASSERT_TRUE(wave.ReadData(file, 8));
    EXPECT_TRUE(wave.HasData());
    EXPECT_EQ(wave.GetDataSize(), 8u);

    // The second block is larger than the first, and its size of 0 shows that the old 8 bytes no
    // longer count as data.
    ASSERT_NE(wave.Allocate(100), nullptr);
    EXPECT_TRUE(wave.IsValid());
    EXPECT_EQ(wave.GetDataSize(), 0u);
    EXPECT_TRUE(wave.HasData()) << "HasData keeps its value";
    EXPECT_EQ(wave.GetHandle()->GetSize(), 100u);
}

TEST(WaveBuffer, FrameCountCountsWholeFramesOnly) {
    // 10 bytes of 16-bit stereo hold 10 / 4 = 2 whole frames, the rest is ignored. With 4-bit
    // samples the count is 0, although two of them would fill a byte.
    struct CCase {
        std::uint16_t nChannels, wBits;
        std::uint32_t dwSize, dwFrames;
    } aCases[] = {{2, 16, 10, 2}, {1, 16, 10, 5}, {2, 8, 7, 3}, {1, 8, 7, 7}, {2, 4, 10, 0}};
    for (const CCase& c : aCases) {
        CWaveBuffer wave;
        PCMWAVEFORMAT f;
        f.nChannels = c.nChannels;
        f.wBitsPerSample = c.wBits;
        wave.SetFormat(f);
        // Allocate comes before SetDataSize, because it resets the size.
        ASSERT_NE(wave.Allocate(c.dwSize), nullptr);
        wave.SetDataSize(c.dwSize);
        EXPECT_EQ(wave.GetFrameCount(), c.dwFrames) << c.nChannels << "ch " << c.wBits << " bits";
    }
}

TEST(WaveBuffer, ShortReadFailsAndKeepsTheSize) {
    test::CTempDir dir;
    test::WriteFile(dir.File("d"), test::PatternBytes(5, 2));
    CWaveBuffer wave;
    ASSERT_NE(wave.Allocate(10), nullptr);
    CRiffFile file;
    ASSERT_TRUE(file.Open(dir.File("d"), CRiffFile::EMode::Read));
    // The file has 5 of the 10 bytes asked for.
    EXPECT_FALSE(wave.ReadData(file, 10));
    EXPECT_EQ(wave.GetDataSize(), 0u);
    EXPECT_FALSE(wave.HasData());
}

TEST(WaveBuffer, WritingNoDataSucceedsAndWritesNothing) {
    test::CTempDir dir;
    CWaveBuffer wave;
    CRiffFile file;
    ASSERT_TRUE(file.Open(dir.File("out"), CRiffFile::EMode::Create));
    EXPECT_TRUE(wave.WriteData(file));
    ASSERT_TRUE(file.Close());
    EXPECT_TRUE(test::ReadFile(dir.File("out")).empty());
}

} // namespace
} // namespace mirelo
