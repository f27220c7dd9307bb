#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "document/TakeStream.h"
#include "platform/ByteOrder.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using test::Bytes;
using namespace std::chrono_literals;

PCMWAVEFORMAT Format(std::uint16_t nChannels, std::uint32_t dwRate, std::uint16_t wBits) {
    const Bytes body = test::FmtBody(1, nChannels, dwRate, wBits);
    return PCMWAVEFORMAT::FromBytes(body.data());
}

// The file a whole-file writer makes of these bytes (with the pad byte of odd data).
Bytes WaveOf(const PCMWAVEFORMAT& f, const Bytes& data) {
    Bytes padded = data;
    if (padded.size() % 2 != 0) {
        padded.push_back(0);
    }
    return test::RiffWave(
        {test::Chunk("fmt ", test::FmtBody(1, f.nChannels, f.nSamplesPerSec, f.wBitsPerSample)),
         test::Chunk("data", padded, false, static_cast<std::int64_t>(data.size()))});
}

// A block recorded into by the test, whose position it sets, and the stream of it to a file.
struct CStreamFixture {
    explicit CStreamFixture(const PCMWAVEFORMAT& f, std::size_t iBlock) : format(f), block(iBlock) {
        fdDir = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        auto pWriter = CStreamedWaveWriter::Create(fdDir, "take.wav", format, false, false);
        if (pWriter) {
            pStream =
                std::make_unique<CTakeStream>(std::move(pWriter), fdDir, "take.wav", block.data(),
                                              format, [this](std::uint32_t& dwBytes) {
                                                  dwBytes = dwPosition.load();
                                                  return true;
                                              });
        }
    }
    ~CStreamFixture() {
        pStream.reset();
        close(fdDir);
    }
    // Records nBytes more (a pattern) and moves the position past them.
    void Record(std::size_t iBytes) {
        const std::uint32_t dwFrom = dwPosition.load();
        const Bytes part = test::PatternBytes(iBytes, dwFrom + 1);
        std::copy(part.begin(), part.end(), block.begin() + dwFrom);
        dwPosition = dwFrom + static_cast<std::uint32_t>(iBytes);
    }
    Bytes File() { return test::ReadFile(dir.File("take.wav")); }
    // Waits until the file's header names nBytes of data (the data itself is there first);
    // false after a long while.
    bool WaitForData(std::size_t iBytes) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            const Bytes file = File();
            if (file.size() >= 44 && ReadLe32(file.data() + 40) >= iBytes) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    Bytes Recorded(std::size_t iBytes) { return Bytes(block.begin(), block.begin() + iBytes); }

    test::CTempDir dir;
    PCMWAVEFORMAT format;
    Bytes block;
    std::atomic<std::uint32_t> dwPosition{0};
    int fdDir = -1;
    std::unique_ptr<CTakeStream> pStream;
};

TEST(TakeStream, TheFileFollowsTheRecordingAndHoldsAllOfItOnceFinished) {
    struct CCase {
        const char* pszName;
        PCMWAVEFORMAT format;
        std::vector<std::size_t> aParts; // recorded in turn, each waited for in the file
        std::size_t iLast;               // recorded after the last part, then Finish
        // While recording, whole even numbers of bytes are appended: 8-bit mono holds a frame
        // back so that no pad byte stands where a frame follows.
        std::vector<std::size_t> aStreamed;
    };
    const CCase aCases[] = {
        {"16-bit stereo", Format(2, 8000, 16), {400, 800}, 12, {400, 1200}},
        {"8-bit mono", Format(1, 8000, 8), {301, 200}, 3, {300, 500}},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CStreamFixture fx(c.format, 4096);
        ASSERT_NE(fx.pStream, nullptr);
        for (std::size_t i = 0; i < c.aParts.size(); ++i) {
            fx.Record(c.aParts[i]);
            ASSERT_TRUE(fx.WaitForData(c.aStreamed[i]));
            EXPECT_EQ(fx.File(), WaveOf(c.format, fx.Recorded(c.aStreamed[i])));
        }
        fx.Record(c.iLast);
        const std::uint32_t dwTotal = fx.dwPosition.load();
        fx.pStream->DetachDevice();
        fx.pStream->Finish(dwTotal);
        // The block is free for the document's next edit at once.
        const Bytes recorded = fx.Recorded(dwTotal);
        std::fill(fx.block.begin(), fx.block.end(), 0xEE);
        EXPECT_TRUE(fx.pStream->Wait());
        EXPECT_EQ(fx.File(), WaveOf(c.format, recorded));
    }
}

TEST(TakeStream, ADetachedDeviceIsAskedNoMore) {
    CStreamFixture fx(Format(1, 8000, 16), 4096);
    ASSERT_NE(fx.pStream, nullptr);
    fx.Record(200);
    ASSERT_TRUE(fx.WaitForData(200));
    fx.pStream->DetachDevice();
    fx.Record(200);
    // A few of the stream's rounds go by: the file stays as it was.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(fx.File(), WaveOf(fx.format, fx.Recorded(200)));
    // The stream destroyed without Finish leaves the file as far as it was written.
    fx.pStream.reset();
    EXPECT_EQ(fx.File(), WaveOf(fx.format, fx.Recorded(200)));
}

TEST(TakeStream, RemoveTakesOnlyTheStreamsOwnFile) {
    {
        CStreamFixture fx(Format(1, 8000, 16), 4096);
        ASSERT_NE(fx.pStream, nullptr);
        fx.Record(100);
        ASSERT_TRUE(fx.WaitForData(100));
        fx.pStream->Remove();
        EXPECT_EQ(access(fx.dir.File("take.wav").c_str(), F_OK), -1);
        EXPECT_FALSE(fx.pStream->Wait());
    }
    CStreamFixture fx(Format(1, 8000, 16), 4096);
    ASSERT_NE(fx.pStream, nullptr);
    // Another file has come to stand at the name: it stays.
    ASSERT_EQ(unlink(fx.dir.File("take.wav").c_str()), 0);
    test::WriteFile(fx.dir.File("take.wav"), {7});
    fx.pStream->Remove();
    EXPECT_EQ(test::ReadFile(fx.dir.File("take.wav")), (Bytes{7}));
}

} // namespace
} // namespace mirelo
