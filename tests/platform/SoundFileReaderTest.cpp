/*
 * Checks the conversion of samples to 16 bits and the reader that delivers whole sound files as
 * frames. The conversion tests run tables of edge values through the two sample functions. The
 * reader tests make a peer's file in a temporary folder, open it, read frames until none come,
 * then ask whether reading failed. That last question matters because a short count alone does not
 * tell an end from an error.
 */
#include <gtest/gtest.h>

#include "platform/SoundFileReader.h"
#include "support/PeerSounds.h"

namespace mirelo {
namespace {

// The rule worked by hand: an integer sample arrives scaled to 32 bits, so a 24-bit v is
// v * 256 and becomes floor(v / 256 + 1/2); a float f becomes floor(f * 32768 + 1/2).
TEST(SoundFileConversion, IntegerSamplesRoundHalfUpAndClipAtTheTop) {
    // Halves go up, towards positive infinity: 384 gives floor(1.5 + 0.5) = 2, but -384 gives
    // floor(-1.5 + 0.5) = -1. 0x7FFF80 would round to 32768, so it is clipped to 32767.
    struct CCase {
        std::int32_t nSample24;
        std::int16_t sExpected;
    } aCases[] = {
        {0, 0},
        {127, 0},
        {128, 1},
        {383, 1},
        {384, 2},
        {-128, 0},
        {-129, -1},
        {-384, -1},
        {-385, -2},
        {0x7FFF7F, 32767},
        {0x7FFF80, 32767},
        {0x7FFFFF, 32767},
        {-0x800000, -32768},
        {-0x7FFF80, -32767},
        {-0x7FFF81, -32768},
    };
    for (const CCase& c : aCases) {
        // Times 256 stays within 32 bits even for the lowest value: -0x800000 * 256 is exactly
        // -2^31.
        EXPECT_EQ(ConvertIntSample(c.nSample24 * 256), c.sExpected) << c.nSample24;
    }
    // 32 bits: floor(v / 65536 + 1/2).
    EXPECT_EQ(ConvertIntSample(32767), 0);
    EXPECT_EQ(ConvertIntSample(32768), 1);
    EXPECT_EQ(ConvertIntSample(0x7FFFFFFF), 32767);
    // Written as a subtraction because the literal 0x80000000 is unsigned, and negating it would
    // not give the lowest int.
    EXPECT_EQ(ConvertIntSample(-0x7FFFFFFF - 1), -32768);
}

TEST(SoundFileConversion, FloatSamplesRoundHalfUpAndClipBothWays) {
    struct CCase {
        double dSample;
        std::int16_t sExpected;
    } aCases[] = {
        {0.0, 0},
        {0.5 / 32768, 1},
        {0.49 / 32768, 0},
        {-0.5 / 32768, 0},
        {-0.51 / 32768, -1},
        {0.5, 16384},
        {-0.5, -16384},
        {32767.0 / 32768, 32767},
        {32767.5 / 32768, 32767},
        {1.0, 32767},
        {3.5, 32767},
        {-1.0, -32768},
        {-1.0 - 1.0 / 32768, -32768},
        {-7.0, -32768},
    };
    // Unlike integers, floats can pass the bottom too: -1.0 - 1.0 / 32768 scales to -32769 and is
    // clipped to -32768.
    for (const CCase& c : aCases) {
        EXPECT_EQ(ConvertFloatSample(c.dSample), c.sExpected) << c.dSample;
    }
}

// Each format as a peer writes it: described as stored, and its frames, read in pieces of
// another size than the reader's own, equal to what sox -D makes of it at 16 bits.
TEST(SoundFileReader, EveryFormatReadsAsSoxConvertsIt) {
    for (const test::CPeerSound& sound : test::PeerSounds()) {
        SCOPED_TRACE(sound.pszName);
        test::CTempDir dir;
        std::string strWhy;
        std::string strPath = test::MakePeerSound(dir, sound, strWhy);
        ASSERT_FALSE(strPath.empty()) << strWhy;
        CSoundFileReader reader;
        ASSERT_TRUE(reader.Open(strPath));
        const CSoundFileInfo& info = reader.GetInfo();
        EXPECT_EQ(info.nChannels, sound.nChannels);
        EXPECT_EQ(info.uBits, sound.uBits);
        EXPECT_EQ(info.NeedsConversion(), sound.bConverted);
        EXPECT_EQ(info.bWaveFile, std::string(sound.pszFile).ends_with(".wav"));
        // 8-bit sounds stay at 8 bits; every other depth comes out as 16.
        const unsigned uOutBits = sound.uBits == 8 ? 8u : 16u;
        EXPECT_EQ(info.GetOutputBits(), uOutBits);
        const std::size_t iFrameBytes = uOutBits / 8 * info.nChannels;
        test::Bytes read(info.ullFrames * iFrameBytes);
        std::size_t iDone = 0;
        while (iDone < info.ullFrames) {
            // Read counts in frames, while the buffer offset is in bytes, hence the factor
            // iFrameBytes.
            std::size_t iGot = reader.Read(read.data() + iDone * iFrameBytes, 20001);
            if (iGot == 0) {
                break;
            }
            iDone += iGot;
        }
        EXPECT_FALSE(reader.HasFailed());
        // Drops the unread tail, so that a short read shows as a difference in length, not as
        // trailing zeros.
        read.resize(iDone * iFrameBytes);
        test::Bytes expected = test::PeerSamples(dir, strPath, uOutBits);
        ASSERT_FALSE(expected.empty());
        if (sound.nTolerance == 0) {
            EXPECT_TRUE(read == expected) << read.size() << " bytes, sox " << expected.size();
        } else {
            EXPECT_LE(test::LargestDifference(read, expected), sound.nTolerance);
            // A negative difference stands for unequal lengths and would slip through the upper
            // bound alone.
            EXPECT_GE(test::LargestDifference(read, expected), 0) << "the lengths differ";
        }
    }
}

TEST(SoundFileReader, WhatIsNotASoundFileIsNotOpened) {
    test::CTempDir dir;
    test::WriteFile(dir.File("text.flac"), test::Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    CSoundFileReader reader;
    EXPECT_FALSE(reader.Open(dir.File("text.flac")));
    EXPECT_FALSE(reader.Open(dir.File("none.flac")));
    EXPECT_FALSE(reader.Open(dir.Path())) << "a folder";
}

// A FLAC whose frames were overwritten in the middle reads as failed, not as a shorter sound.
TEST(SoundFileReader, ACorruptFlacFails) {
    test::CTempDir dir;
    // The index depends on the table's order; the name check stops the test if that order changes.
    const test::CPeerSound& flac = test::PeerSounds()[8];
    ASSERT_STREQ(flac.pszName, "Flac16");
    std::string strWhy;
    std::string strPath = test::MakePeerSound(dir, flac, strWhy);
    ASSERT_FALSE(strPath.empty()) << strWhy;
    test::Bytes bytes = test::ReadFile(strPath);
    // Starting a third of the way in leaves the file's beginning intact, so Open still succeeds
    // and the damage is met only while reading.
    for (std::size_t i = bytes.size() / 3; i < bytes.size() / 3 + 3000; ++i) {
        bytes[i] = 0x55;
    }
    test::WriteFile(strPath, bytes);
    CSoundFileReader reader;
    ASSERT_TRUE(reader.Open(strPath));
    test::Bytes read(reader.GetInfo().ullFrames * 4);
    EXPECT_LT(reader.Read(read.data(), reader.GetInfo().ullFrames), reader.GetInfo().ullFrames);
    EXPECT_TRUE(reader.HasFailed());
}

} // namespace
} // namespace mirelo
