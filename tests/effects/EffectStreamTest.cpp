#include "effects/EffectStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "effects/EffectTestSupport.h"
#include "support/Subprocess.h"

namespace mirelo::test {
namespace {

class EffectStreamTest : public ::testing::Test {
protected:
    std::string Write(const Bytes& bytes) {
        std::string strPath = m_dir.File("src" + std::to_string(m_nFiles++) + ".wav");
        WriteFile(strPath, bytes);
        return strPath;
    }
    CTempDir m_dir;
    int m_nFiles = 0;
};

Bytes Mono16(const std::vector<std::int16_t>& aSamples, std::uint32_t dwRate = 44100) {
    return PcmWave(1, dwRate, 16, Samples16(aSamples));
}

TEST_F(EffectStreamTest, OpenReportsTheFormat) {
    CEffectStream s;
    ASSERT_EQ(s.OpenEffectSource(Write(PcmWave(2, 22050, 8, Bytes(12, 0x80)))), EEffectResult::Ok);
    EXPECT_EQ(s.GetRate(), 22050);
    EXPECT_EQ(s.GetBits(), 8);
    EXPECT_EQ(s.GetChannels(), 2);
    EXPECT_EQ(s.GetDataBytes(), 12);
    EXPECT_EQ(s.GetTotalFrames(), 6);
}

TEST_F(EffectStreamTest, OpenFailures) {
    struct CCase {
        const char* pszName;
        Bytes bytes;
        EEffectResult eExpected;
    };
    Bytes notRiff = PcmWave(1, 8000, 16, Bytes(100));
    notRiff[0] = 'X';
    notRiff[8] = 'X';
    Bytes riffNotWave = PcmWave(1, 8000, 16, Bytes(100));
    std::copy_n("AVI ", 4, riffNotWave.begin() + 8);
    Bytes waveNotRiff = PcmWave(1, 8000, 16, Bytes(100));
    std::copy_n("RIFX", 4, waveNotRiff.begin());
    const CCase aCases[] = {
        // The snapshot of an empty sound is 44 bytes: shorter than the first request.
        {"empty sound", PcmWave(1, 8000, 16, {}), EEffectResult::ReadFailed},
        {"55 bytes", Bytes(55, 0), EEffectResult::ReadFailed},
        {"data before fmt",
         RiffWave({Chunk("data", Bytes(100)), Chunk("fmt ", FmtBody(1, 1, 8000, 16))}),
         EEffectResult::NotWave},
        {"neither RIFF nor WAVE", notRiff, EEffectResult::NotWave},
        // Both are needed: another RIFF form, or a WAVE in another container, is not a WAV file.
        {"RIFF without WAVE", riffNotWave, EEffectResult::NotWave},
        {"WAVE without RIFF", waveNotRiff, EEffectResult::NotWave},
        {"24 bits", PcmWave(1, 8000, 24, Bytes(120)), EEffectResult::NotWave},
        {"3 channels", PcmWave(3, 8000, 16, Bytes(120)), EEffectResult::NotWave},
        {"0 channels", PcmWave(0, 8000, 16, Bytes(120)), EEffectResult::NotWave},
        {"short fmt", RiffWave({Chunk("fmt ", Bytes(14)), Chunk("data", Bytes(100))}),
         EEffectResult::NotWave},
        // A size that would wrap a 32-bit position back into the bytes read.
        {"chunk size near 4 GiB",
         RiffWave({Chunk("junk", Bytes(8), false, 0xfffffffc),
                   Chunk("fmt ", FmtBody(1, 1, 8000, 16)), Chunk("data", Bytes(100))}),
         EEffectResult::NotWave},
        // A chunk before the format that claims more than the file holds hides the rest.
        {"chunk past the end of the file",
         RiffWave({Chunk("junk", Bytes(8), false, 500), Chunk("fmt ", FmtBody(1, 1, 8000, 16)),
                   Chunk("data", Bytes(100))}),
         EEffectResult::NotWave},
        {"format chunk past the end of the file",
         RiffWave({Chunk("fmt ", FmtBody(1, 1, 8000, 16), false, 400), Chunk("data", Bytes(40))}),
         EEffectResult::NotWave},
        // The file ends inside the header of the chunk that would follow.
        {"cut off in a chunk header",
         RiffWave({Chunk("fmt ", FmtBody(1, 1, 8000, 16)), Chunk("junk", Bytes(24)),
                   Bytes{'d', 'a', 't'}}),
         EEffectResult::ReadFailed},
    };
    for (const CCase& c : aCases) {
        CEffectStream s;
        EXPECT_EQ(s.OpenEffectSource(Write(c.bytes)), c.eExpected) << c.pszName;
    }
    CEffectStream s;
    EXPECT_EQ(s.OpenEffectSource(m_dir.File("missing.wav")), EEffectResult::CannotOpen);
    EXPECT_EQ(s.OpenEffectSource(m_dir.Path()), EEffectResult::NotRegularFile);
}

// Chunks of any size before the data, a pad byte behind an odd one and the 40-byte extensible
// record: the walk steps over them all, as the document's open does, and the sound is read
// where it lies.
TEST_F(EffectStreamTest, TheHeaderIsFoundBehindAnyChunks) {
    std::vector<std::int16_t> aSamples = {1234, -5678, 42};
    Bytes data = Samples16(aSamples);
    Bytes junk40 = RiffWave(
        {Chunk("junk", Bytes(40)), Chunk("fmt ", FmtBody(1, 1, 8000, 16)), Chunk("data", data)});
    std::vector<Bytes> aManyChunks;
    for (int i = 0; i < 140; ++i) {
        aManyChunks.push_back(Chunk("pad ", {}));
    }
    aManyChunks.push_back(Chunk("fmt ", FmtBody(1, 1, 8000, 16)));
    aManyChunks.push_back(Chunk("data", data));
    std::vector<Bytes> aTinyChunks(100000, Chunk("tiny", {}));
    aTinyChunks.push_back(Chunk("fmt ", FmtBody(1, 1, 8000, 16)));
    aTinyChunks.push_back(Chunk("data", data));
    const struct {
        const char* pszName;
        Bytes bytes;
        std::int64_t llDataOffset;
    } aCases[] = {
        {"a chunk past the first 56 bytes", junk40, 12 + 48 + 24 + 8},
        {"header beyond 1064 bytes", RiffWave(aManyChunks), 12 + 140 * 8 + 24 + 8},
        {"100,000 chunks", RiffWave(aTinyChunks), 12 + 100000 * 8 + 24 + 8},
        {"a large chunk",
         RiffWave({Chunk("bext", Bytes(3000000, 7)), Chunk("fmt ", FmtBody(1, 1, 8000, 16)),
                   Chunk("data", data)}),
         12 + 3000008 + 24 + 8},
        {"odd chunks with their pad bytes",
         RiffWave({Chunk("fmt ", FmtBody(1, 1, 8000, 16)), Chunk("LIST", Bytes(5, 'i'), true),
                   Chunk("odd ", Bytes(1, 1), true), Chunk("data", data)}),
         12 + 24 + 14 + 10 + 8},
        {"extensible record",
         RiffWave({Chunk("fmt ", FmtExtensibleBody(1, 8000, 16, 16, 4, SubFormat(1))),
                   Chunk("data", data)}),
         12 + 48 + 8},
    };
    for (const auto& c : aCases) {
        CEffectStream s;
        ASSERT_EQ(s.OpenEffectSource(Write(c.bytes)), EEffectResult::Ok) << c.pszName;
        EXPECT_EQ(s.GetDataOffset(), c.llDataOffset) << c.pszName;
        EXPECT_EQ(s.GetRate(), 8000) << c.pszName;
        EXPECT_EQ(s.GetChannels(), 1) << c.pszName;
        EXPECT_EQ(s.GetTotalFrames(), 3) << c.pszName;
        EXPECT_EQ(s.ReadSourceFrame(0).nLeft, 1234) << c.pszName;
        EXPECT_EQ(s.ReadSourceFrame(2).nLeft, 42) << c.pszName;
    }
}

// What follows the data chunk (its pad byte, the chunks kept behind it) is not sound: past the
// data the stream reads silence, as it does at the end of a file.
TEST_F(EffectStreamTest, NothingBehindTheDataIsReadAsSound) {
    Bytes file = RiffWave({Chunk("fmt ", FmtBody(1, 1, 8000, 8)),
                           Chunk("data", Bytes{1, 2, 3}, true), Chunk("LIST", Bytes(40, 0x55))});
    CEffectStream s;
    ASSERT_EQ(s.OpenEffectSource(Write(file)), EEffectResult::Ok);
    EXPECT_EQ(s.GetFileFrames(), 3);
    EXPECT_EQ(s.ReadSourceFrame(2).nLeft, (3 - 128) * 256);
    for (int i = 3; i < 50; ++i) {
        ASSERT_EQ(s.ReadSourceFrame(i).nLeft, 0) << i;
    }
}

TEST_F(EffectStreamTest, HeaderFoundInALaterRequest) {
    // 12 + 40 bytes of a chunk, then the next header cut off at 56: found at 112, data at 84.
    std::vector<std::int16_t> aSamples = {1234, -5678};
    Bytes file = RiffWave({Chunk("junk", Bytes(32)), Chunk("fmt ", FmtBody(1, 1, 8000, 16)),
                           Chunk("data", Samples16(aSamples)), Chunk("tail", Bytes(60))});
    CEffectStream s;
    ASSERT_EQ(s.OpenEffectSource(Write(file)), EEffectResult::Ok);
    EXPECT_EQ(s.ReadSourceFrame(0).nLeft, 1234);
    EXPECT_EQ(s.ReadSourceFrame(1).nRight, -5678);
}

TEST_F(EffectStreamTest, DecodesEveryFormatOnTheSixteenBitScale) {
    struct CCase {
        int nChannels, nBits;
        Bytes data;
        CStereoFrame expected;
    };
    // Frame 0 as given, then silence up to the 12 bytes a file needs to pass the first request.
    const CCase aCases[] = {
        {2, 16, {0x34, 0x12, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}, {0x1234, -32768}},
        {1, 16, {0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {-1, -1}},
        {2, 8, {0x00, 0xff, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128}, {-32768, 32512}},
        {1, 8, {0x81, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128}, {256, 256}},
    };
    for (const CCase& c : aCases) {
        CEffectStream s;
        ASSERT_EQ(s.OpenEffectSource(Write(PcmWave(static_cast<std::uint16_t>(c.nChannels), 8000,
                                                   static_cast<std::uint16_t>(c.nBits), c.data))),
                  EEffectResult::Ok);
        CStereoFrame f = s.ReadSourceFrame(0);
        EXPECT_EQ(f.nLeft, c.expected.nLeft) << c.nBits << "/" << c.nChannels;
        EXPECT_EQ(f.nRight, c.expected.nRight) << c.nBits << "/" << c.nChannels;
        // Before the sound and past its end: silence on the 16-bit scale.
        EXPECT_EQ(s.ReadSourceFrame(-1).nLeft, 0);
        EXPECT_EQ(s.ReadSourceFrame(12).nRight, 0);
    }
}

TEST_F(EffectStreamTest, DataShorterThanDeclaredReadsSilence) {
    Bytes file = Mono16({100, 200, 300, 0, 0, 0});
    // Declare 10 frames of data.
    file[40] = 20;
    CEffectStream s;
    ASSERT_EQ(s.OpenEffectSource(Write(file)), EEffectResult::Ok);
    EXPECT_EQ(s.GetTotalFrames(), 10);
    EXPECT_EQ(s.ReadSourceFrame(2).nLeft, 300);
    EXPECT_EQ(s.ReadSourceFrame(6).nLeft, 0);
    EXPECT_EQ(s.ReadSourceFrame(9).nLeft, 0);
}

TEST_F(EffectStreamTest, TwoWindowsAndTheClampedReadBehind) {
    // 16-bit mono: 204,800 frames a window. Frame n holds n % 20000.
    const std::int64_t F = 204800;
    std::vector<std::int16_t> aSamples(static_cast<std::size_t>(3 * F + 10));
    for (std::size_t n = 0; n < aSamples.size(); ++n) {
        aSamples[n] = static_cast<std::int16_t>(n % 20000);
    }
    CEffectStream s;
    ASSERT_EQ(s.OpenEffectSource(Write(Mono16(aSamples))), EEffectResult::Ok);
    EXPECT_EQ(s.GetWindowEnd(), F);
    EXPECT_EQ(s.ReadSourceFrame(2 * F + 5).nLeft, (2 * F + 5) % 20000);
    EXPECT_EQ(s.GetWindowEnd(), 3 * F);
    // The previous window reads exactly, anything before it as the previous window's first frame.
    EXPECT_EQ(s.ReadSourceFrame(F).nLeft, F % 20000);
    EXPECT_EQ(s.ReadSourceFrame(2 * F - 1).nLeft, (2 * F - 1) % 20000);
    EXPECT_EQ(s.ReadSourceFrame(F - 1).nLeft, F % 20000);
    EXPECT_EQ(s.ReadSourceFrame(-1).nLeft, F % 20000);
    // Past the end: silence, however far.
    EXPECT_EQ(s.ReadSourceFrame(3 * F + 9).nLeft, (3 * F + 9) % 20000);
    EXPECT_EQ(s.ReadSourceFrame(3 * F + 10).nLeft, 0);
    EXPECT_EQ(s.ReadSourceFrame(std::int64_t{1} << 40).nLeft, 0);
}

TEST_F(EffectStreamTest, ALaterWindowCutInAWordReadsThatWordAsSilence) {
    // 16-bit mono with one odd byte past the first window: that word becomes 0 when it is
    // read by an advance; in the first window such a word keeps its byte.
    Bytes data(static_cast<std::size_t>(kWindowBytes) + 3, 0);
    data[0] = 0x11;
    data[1] = 0x22;
    data[kWindowBytes] = 0x01;
    data[kWindowBytes + 1] = 0x02;
    data[kWindowBytes + 2] = 0x7f;
    CEffectStream s;
    ASSERT_EQ(s.OpenEffectSource(Write(PcmWave(1, 8000, 16, data))), EEffectResult::Ok);
    EXPECT_EQ(s.ReadSourceFrame(204800).nLeft, 0x0201);
    EXPECT_EQ(s.ReadSourceFrame(204801).nLeft, 0);

    Bytes small = {0x10, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7f};
    CEffectStream t;
    ASSERT_EQ(t.OpenEffectSource(Write(PcmWave(1, 8000, 16, small))), EEffectResult::Ok);
    EXPECT_EQ(t.ReadSourceFrame(6).nLeft, 0x7f);
}

TEST_F(EffectStreamTest, ReadAtInterpolatesWithTruncation) {
    CEffectStream s;
    ASSERT_EQ(s.OpenEffectSource(Write(Mono16({100, 200, 100, 200, 100, -100}))),
              EEffectResult::Ok);
    EXPECT_EQ(s.ReadSourceFrameAt(2.25).nLeft, 125);
    EXPECT_EQ(s.ReadSourceFrameAt(4.75).nLeft, -50);
    EXPECT_EQ(s.ReadSourceFrameAt(4.5).nRight, 0);
    // -0.5 truncates to 0: frames 0 and 1, frame 1 weighted by -0.5: -100 + 150.
    EXPECT_EQ(s.ReadSourceFrameAt(-0.5).nLeft, 50);
    EXPECT_EQ(s.ReadSourceFrameAt(0.5).nLeft, 150);
}

struct CWriteCase {
    int nChannels, nBits;
    std::int64_t llLeft, llRight;
    Bytes expected;
};

class WriteConversion : public ::testing::TestWithParam<CWriteCase> {};

TEST_P(WriteConversion, SaturatesAndConverts) {
    const CWriteCase& c = GetParam();
    Bytes block(8, 0xee);
    CEffectStream s;
    s.BeginEffectOutput(block.data(), c.nBits, c.nChannels, 0, 1);
    s.WriteEffectFrame(c.llLeft, c.llRight);
    s.WriteEffectFrame(1, 1);
    Bytes stored(block.begin(), block.begin() + static_cast<long>(c.expected.size()));
    EXPECT_EQ(stored, c.expected);
    // The second frame is outside the range of one frame.
    EXPECT_EQ(block[c.expected.size()], 0xee);
}

INSTANTIATE_TEST_SUITE_P(
    FormatsAndValues, WriteConversion,
    ::testing::Values(
        CWriteCase{2, 16, 3, -4, {0x03, 0x00, 0xfc, 0xff}},
        CWriteCase{2, 16, 40000, -40000, {0xff, 0x7f, 0x00, 0x80}},
        CWriteCase{1, 16, 3, -4, {0x00, 0x00}}, CWriteCase{1, 16, -3, 4, {0x00, 0x00}},
        CWriteCase{1, 16, -5, -6, {0xfb, 0xff}}, CWriteCase{1, 16, 40000, 50000, {0xff, 0x7f}},
        CWriteCase{1, 16, -40000, -32768, {0x00, 0x80}}, CWriteCase{2, 8, -1, 0, {127, 128}},
        CWriteCase{2, 8, 256, -257, {129, 126}}, CWriteCase{2, 8, -40000, 40000, {0, 255}},
        CWriteCase{1, 8, -1, -1, {127}}, CWriteCase{1, 8, 0, -1, {128}},
        CWriteCase{1, 8, -3, -600, {126}}, CWriteCase{1, 8, -40000, -40000, {0}},
        CWriteCase{1, 8, -40000, -1, {64}}, CWriteCase{1, 8, 32767, 40000, {255}}),
    [](const ::testing::TestParamInfo<CWriteCase>& paramInfo) {
        auto Value = [](std::int64_t n) {
            return (n < 0 ? "m" : "") + std::to_string(n < 0 ? -n : n);
        };
        return std::to_string(paramInfo.param.nBits) + "bit" +
               std::to_string(paramInfo.param.nChannels) + "ch_" + Value(paramInfo.param.llLeft) +
               "_" + Value(paramInfo.param.llRight);
    });

TEST_F(EffectStreamTest, EightBitRoundTripKeepsEveryByte) {
    for (int nChannels : {1, 2}) {
        Bytes data(256 * static_cast<std::size_t>(nChannels));
        for (std::size_t i = 0; i < data.size(); ++i) {
            data[i] = static_cast<std::uint8_t>(nChannels == 1 ? i : i / 2 + (i % 2) * 7);
        }
        CEffectStream s;
        ASSERT_EQ(s.OpenEffectSource(
                      Write(PcmWave(static_cast<std::uint16_t>(nChannels), 8000, 8, data))),
                  EEffectResult::Ok);
        Bytes block(data.size(), 0);
        s.BeginEffectOutput(block.data(), 8, nChannels, 0, 256);
        for (int n = 0; n < 256; ++n) {
            CStereoFrame f = s.ReadSourceFrame(n);
            s.WriteEffectFrame(f.nLeft, f.nRight);
        }
        EXPECT_EQ(block, data) << nChannels;
    }
}

TEST_F(EffectStreamTest, OnlyTheRangeIsStored) {
    struct CCase {
        std::int64_t llStart, llFrames;
        std::vector<int> aStored; // output frames that land in the block
    };
    // 16-bit stereo: 4 bytes a frame. A start inside a frame stores from the next whole one.
    const CCase aCases[] = {{0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                            {8, 3, {2, 3, 4}},
                            {36, 5, {9, 10, 11}},
                            {6, 2, {2, 3}},
                            {12, 0, {}}};
    for (const CCase& c : aCases) {
        Bytes block(48, 0xee);
        CEffectStream s;
        s.BeginEffectOutput(block.data(), 16, 2, c.llStart, c.llFrames);
        for (int n = 0; n < 12; ++n) {
            s.WriteEffectFrame(n + 1, -(n + 1));
        }
        for (int n = 0; n < 12; ++n) {
            bool bStored = std::find(c.aStored.begin(), c.aStored.end(), n) != c.aStored.end();
            std::uint8_t byLow = bStored ? static_cast<std::uint8_t>(n + 1) : 0xee;
            EXPECT_EQ(block[static_cast<std::size_t>(4 * n)], byLow) << c.llStart << " frame " << n;
        }
    }
}

// Only a regular file is read, and never through a link; a FIFO is refused at once instead of
// waiting for a writer.
TEST_F(EffectStreamTest, OnlyARegularFileIsOpened) {
    std::string strReal = Write(Mono16({1, 2, 3, 4, 5, 6}));
    std::string strLink = m_dir.File("link.wav");
    std::filesystem::create_symlink(strReal, strLink);
    std::string strFifo = m_dir.File("fifo.wav");
    ASSERT_EQ(mkfifo(strFifo.c_str(), 0600), 0);
    const std::pair<std::string, EEffectResult> aExpected[] = {
        {strLink, EEffectResult::CannotOpen}, {strFifo, EEffectResult::NotRegularFile}};
    // Named by reference, not bound: a lambda that captures a structured binding stops clang 14,
    // which scripts/names parses the tests with.
    for (const auto& expected : aExpected) {
        const std::string& strPath = expected.first;
        const EEffectResult eExpected = expected.second;
        int nCode = RunInChild(
            [&] {
                alarm(10);
                CEffectStream s;
                return static_cast<int>(s.OpenEffectSource(strPath));
            },
            false);
        EXPECT_EQ(nCode, static_cast<int>(eExpected)) << strPath;
    }
}

// The streams of the parts that run side by side read the file the effect opened: a file put
// in its place under the same name, or its removal, changes nothing they read.
TEST_F(EffectStreamTest, PartsReadTheFileOpenedNotTheName) {
    const std::int64_t F = 204800;
    std::vector<std::int16_t> aOriginal(static_cast<std::size_t>(3 * F));
    for (std::size_t n = 0; n < aOriginal.size(); ++n) {
        aOriginal[n] = static_cast<std::int16_t>(n % 1000 + 1);
    }
    std::string strPath = Write(Mono16(aOriginal));
    std::string strOther = Write(Mono16(std::vector<std::int16_t>(aOriginal.size(), -7)));
    CEffectStream s;
    ASSERT_EQ(s.OpenEffectSource(strPath), EEffectResult::Ok);
    ASSERT_EQ(std::rename(strOther.c_str(), strPath.c_str()), 0);
    for (std::int64_t llFrame : {std::int64_t{0}, F + 5, 2 * F + 17}) {
        CEffectStream part;
        ASSERT_EQ(part.OpenAtFrame(s, llFrame), EEffectResult::Ok) << llFrame;
        EXPECT_EQ(part.ReadSourceFrame(llFrame).nLeft, llFrame % 1000 + 1) << llFrame;
        EXPECT_EQ(part.ReadSourceFrame(llFrame + 1).nLeft, (llFrame + 1) % 1000 + 1) << llFrame;
    }
    ASSERT_EQ(unlink(strPath.c_str()), 0);
    CEffectStream part;
    ASSERT_EQ(part.OpenAtFrame(s, F), EEffectResult::Ok);
    EXPECT_EQ(part.ReadSourceFrame(F).nLeft, F % 1000 + 1);
    EXPECT_EQ(s.ReadSourceFrame(2 * F + 3).nLeft, (2 * F + 3) % 1000 + 1);
}

} // namespace
} // namespace mirelo::test
