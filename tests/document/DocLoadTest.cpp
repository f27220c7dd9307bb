// Opens in the background: the start shows at once, the rest arrives, and a read that fails
// late, a second open and a close while reading leave the document as an open refused at once
// would.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

#include "support/DocFixture.h"
#include "support/LoadGate.h"

namespace mirelo {
namespace {

using test::Bytes;

// Drives the document through opens too large to be read at once, with the loader held at a chosen
// byte so that half-read states can be checked without racing its threads. A gated test sets the
// gate, opens the file, waits until the loader has reached the gate, checks or disturbs the
// document, and then opens the gate or ends the load another way. The fixture turns background
// loading on and collects the reported ends in aEnds, which tells a whole load, a failed one and a
// replaced one apart. Files are really cut short on disk, and open descriptors are counted to see
// that the loader lets go of them.
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// Larger than what an open reads before it returns (16 MiB), in pieces of 8 MiB after that.
constexpr std::size_t kBigBytes = 40 * kMiB;
// Bytes in front of the sound in these files, so resizing one to kHeader + n leaves n bytes of
// sound.
constexpr std::uint64_t kHeader = 44;
const std::string kTruncatedTail =
    " のデータを最後まで読み込めません。ファイルが壊れている可能性があります。";

// How many of this process's descriptors are open on the file at strPath.
int DescriptorsOn(const std::string& strPath) {
    // Linux lists each open descriptor as a symbolic link to its file. The links carry resolved
    // absolute names, so strPath must be one too.
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // Another thread may close a descriptor between the listing and this read. With the error
        // code the call then gives an empty path, which does not match, instead of throwing.
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == strPath) {
            ++n;
        }
    }
    return n;
}

// Copies the first n bytes; n must not exceed b.size(). Used while a load is held, when the bytes
// past the gate have not arrived and cannot be compared.
Bytes Prefix(const Bytes& b, std::uint64_t n) {
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}

// Polls as the editor's timer does, until the load is settled.
bool PollUntilSettled(CMireloDoc& doc) {
    // The limit turns a load that never settles into a failed test instead of a hang. The steady
    // clock keeps it independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (doc.PollLoad()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The base class builds doc before this constructor runs, so background loading is on before a
// test opens anything. The callback holds this, so the fixture must stay where it was built; the
// closing test keeps it behind a pointer for that reason.
struct CLoadFixture : test::CDocFixture {
    CLoadFixture() {
        doc.LoadInBackground();
        doc.SetOnLoadEnd([this](bool bComplete) { aEnds.push_back(bComplete); });
    }
    // A small sound, opened whole, then edited: Undo has a state to go back to.
    void OpenEditedSmall() {
        // 4000 bytes are 1000 stereo 16-bit frames; deleting 400 bytes takes the first 100 frames
        // and leaves 3600 bytes.
        small = test::PatternBytes(4000, 5);
        ASSERT_TRUE(OpenBytes(test::PcmWave(2, 44100, 16, small), "before.wav"));
        doc.DeleteRange(0, 400);
        // As the view does after a delete.
        frame.ShowDataSize(doc.GetDataSize());
        ASSERT_TRUE(doc.IsModified());
        ASSERT_FALSE(doc.IsLoading());
    }
    // The sound before the edit, which Undo must bring back.
    Bytes small;
    // One entry for each end reported: true for a whole sound, false for a failed read. A replaced
    // load and an open read at once add none.
    std::vector<bool> aEnds;
};

TEST(BackgroundLoad, ShowsTheStartAtOnceAndSettlesTheOpenOnceWhole) {
    struct CCase {
        std::uint16_t nChannels, wBits;
        std::uint32_t dwRate;
        const char* pszRate;
    } aCases[] = {{1, 8, 8000, "8000 Hz"}, {2, 16, 44100, "44100 Hz"}};
    for (const CCase& c : aCases) {
        CLoadFixture fx;
        fx.OpenEditedSmall();
        const Bytes big = test::PatternBytes(kBigBytes, c.wBits);
        // Pieces end at 16, 24, 32 and 40 MiB, so a gate at 24 holds the load after one background
        // piece with two still to come.
        test::CLoadGate gate(24 * kMiB);
        fx.doc.SetLoadGate(gate.Gate());
        ASSERT_TRUE(fx.OpenBytes(test::PcmWave(c.nChannels, c.dwRate, c.wBits, big), "big.wav"));
        ASSERT_TRUE(fx.doc.IsLoading());
        ASSERT_TRUE(gate.WaitUntilReady(fx.doc));
        // The size is already the final one while only 24 MiB are ready, so code that reads the
        // data during a load must go by GetReadyBytes.
        EXPECT_EQ(fx.doc.GetDataSize(), kBigBytes);
        EXPECT_EQ(fx.doc.GetReadyBytes(), 24 * kMiB);
        EXPECT_EQ(Prefix(fx.Data(), 24 * kMiB), Prefix(big, 24 * kMiB));
        EXPECT_EQ(fx.doc.GetTitle(), "big.wav");
        EXPECT_FALSE(fx.doc.IsModified());
        EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_RATE], c.pszRate);
        EXPECT_FALSE(fx.doc.CanUndo()) << "no Undo before the sound is whole";
        EXPECT_TRUE(fx.doc.PollLoad());
        EXPECT_TRUE(fx.aEnds.empty());

        gate.Open();
        // Blocks until the load has ended and returns whether the sound is whole; the end callback
        // has run by the time it returns.
        EXPECT_TRUE(fx.doc.WaitForSound());
        EXPECT_EQ(fx.aEnds, std::vector<bool>{true});
        EXPECT_FALSE(fx.doc.IsLoading());
        EXPECT_FALSE(fx.doc.PollLoad());
        EXPECT_EQ(fx.doc.GetReadyBytes(), kBigBytes);
        EXPECT_TRUE(fx.Data() == big) << c.pszRate;
        // The history goes on as after any open: Undo gives the sound before the edit.
        ASSERT_TRUE(fx.doc.CanUndo());
        fx.doc.OnEditUndo();
        EXPECT_EQ(fx.Data(), fx.small);
    }
}

TEST(BackgroundLoad, AFileCutShortWhileReadLeavesTheDocumentAsARefusedOpen) {
    CLoadFixture fx;
    fx.OpenEditedSmall();
    const Bytes edited = fx.Data();
    // Taken after ShowDataSize in the helper, so the fields hold the edited size. A failed open
    // must put back that state, not the one of before.wav as first opened.
    const auto fieldsBefore = fx.display.m_fields;
    test::CLoadGate gate(24 * kMiB);
    fx.doc.SetLoadGate(gate.Gate());
    const Bytes big = test::PatternBytes(kBigBytes, 7);
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(2, 22050, 16, big), "big.wav"));
    ASSERT_TRUE(gate.WaitUntilReady(fx.doc));
    EXPECT_EQ(DescriptorsOn(fx.dir.File("big.wav")), 1) << "the loader's own";
    // Another program cuts the file short behind what has been read.
    std::filesystem::resize_file(fx.dir.File("big.wav"), kHeader + 28 * kMiB);
    gate.Open();
    // Settles through polling, the editor's own path, where other tests block in WaitForSound.
    ASSERT_TRUE(PollUntilSettled(fx.doc));

    EXPECT_EQ(fx.aEnds, std::vector<bool>{false});
    ASSERT_EQ(fx.box.m_aShown.size(), 1u);
    EXPECT_EQ(fx.box.m_aShown[0].strText, fx.dir.File("big.wav") + kTruncatedTail);
    EXPECT_EQ(fx.Data(), edited);
    EXPECT_EQ(fx.display.m_fields, fieldsBefore);
    // big.wav has 22050 Hz, so 44100 here shows that the frame's format was rolled back as well.
    EXPECT_EQ(fx.frame.GetSamplesPerSec(), 44100u);
    EXPECT_EQ(fx.frame.GetChannels(), 2u);
    EXPECT_TRUE(fx.doc.IsModified());
    EXPECT_EQ(fx.doc.GetTitle(), "before.wav");
    EXPECT_EQ(fx.doc.GetPathName(), fx.dir.File("before.wav"));
    EXPECT_EQ(DescriptorsOn(fx.dir.File("big.wav")), 0);
    // The history is the one before the open.
    ASSERT_TRUE(fx.doc.CanUndo());
    fx.doc.OnEditUndo();
    EXPECT_EQ(fx.Data(), fx.small);
}

TEST(BackgroundLoad, ASecondOpenWhileReadingEndsTheFirst) {
    enum class ESecond { BigWhole, BigCutShort, Small };
    for (ESecond eSecond : {ESecond::BigWhole, ESecond::BigCutShort, ESecond::Small}) {
        CLoadFixture fx;
        fx.OpenEditedSmall();
        const Bytes edited = fx.Data();
        // This gate is never opened: the second open has to end the first load while its threads
        // are still held.
        test::CLoadGate gateFirst(24 * kMiB);
        fx.doc.SetLoadGate(gateFirst.Gate());
        ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 16, test::PatternBytes(kBigBytes, 1)),
                                 "first.wav"));
        ASSERT_TRUE(gateFirst.WaitUntilReady(fx.doc));

        test::CLoadGate gateSecond(32 * kMiB);
        // Set while the first load is held at its own gate; the new gate applies to the open that
        // follows.
        fx.doc.SetLoadGate(gateSecond.Gate());
        const Bytes second = eSecond == ESecond::Small ? test::PatternBytes(1000, 2)
                                                       : test::PatternBytes(kBigBytes, 3);
        ASSERT_TRUE(fx.OpenBytes(test::PcmWave(2, 11025, 8, second), "second.wav"));
        EXPECT_EQ(fx.doc.GetTitle(), "second.wav");
        if (eSecond == ESecond::Small) {
            // 1000 bytes are read within the open itself, so this case never reaches gateSecond
            // and ends here. The empty aEnds shows that the replaced load reports no end either.
            EXPECT_FALSE(fx.doc.IsLoading());
            EXPECT_EQ(fx.Data(), second);
            EXPECT_TRUE(fx.aEnds.empty());
            continue;
        }
        ASSERT_TRUE(gateSecond.WaitUntilReady(fx.doc));
        EXPECT_EQ(Prefix(fx.Data(), 32 * kMiB), Prefix(second, 32 * kMiB));
        if (eSecond == ESecond::BigCutShort) {
            // One MiB past the gate, inside the last piece from 32 to 40 MiB, so the failure comes
            // after the second sound has already been shown.
            std::filesystem::resize_file(fx.dir.File("second.wav"), kHeader + 33 * kMiB);
        }
        gateSecond.Open();
        const bool bWhole = fx.doc.WaitForSound();
        EXPECT_EQ(bWhole, eSecond == ESecond::BigWhole);
        // Two loads were started, yet just one end is reported, the second's.
        EXPECT_EQ(fx.aEnds, std::vector<bool>{bWhole});
        if (bWhole) {
            EXPECT_TRUE(fx.Data() == second);
            EXPECT_EQ(fx.doc.GetTitle(), "second.wav");
        } else {
            // What was there before the first open comes back, not the first file.
            EXPECT_EQ(fx.Data(), edited);
            EXPECT_EQ(fx.doc.GetTitle(), "before.wav");
            EXPECT_TRUE(fx.doc.IsModified());
        }
    }
}

// A 24-bit sound of four frames: v -> floor(v / 256 + 1/2) gives 1, -1, 0x1235, 32767.
Bytes Converted24() {
    Bytes out;
    // Worked through: 0x80 is 128, and 0.5 + 0.5 gives 1. 0xFFFF7F is -129, and about -0.504 + 0.5
    // rounds down to -1. 0x1234C0 is 0x1234 and three quarters, which goes up to 0x1235. 0x7FFFFF
    // would round to 32768 and is held at 32767.
    for (std::uint32_t u : {0x80u, 0xFFFF7Fu, 0x1234C0u, 0x7FFFFFu}) {
        // WAV samples are little-endian, so the lowest of the three bytes goes first.
        out.insert(out.end(), {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                               static_cast<std::uint8_t>(u >> 16)});
    }
    return test::PcmWave(1, 8000, 24, out);
}
// The same four frames as 16-bit little-endian samples: 1, -1, 0x1235 and 32767.
const Bytes kConverted16 = {0x01, 0x00, 0xFF, 0xFF, 0x35, 0x12, 0xFF, 0x7F};

// What a converted source keeps: its format in the status bar, and no save over it.
void ExpectConvertedSource(CLoadFixture& fx, const std::string& strSource) {
    EXPECT_EQ(fx.doc.GetSourceFormat(), "24 ビット PCM");
    EXPECT_EQ(fx.display.m_panes[ID_INDICATOR_SOURCE], "24 ビット PCM");
    EXPECT_TRUE(fx.doc.SavesOnlyAs());
    EXPECT_EQ(fx.doc.GetSaveAsName(), fx.dir.File("src-16bit.wav"));
    const Bytes before = test::ReadFile(strSource);
    // After a failed read its message is still in the list; without this the count below would
    // include it.
    fx.box.m_aShown.clear();
    EXPECT_FALSE(fx.doc.OnSaveDocument(strSource));
    EXPECT_EQ(fx.box.m_aShown.size(), 1u) << "the refusal says why";
    EXPECT_TRUE(test::ReadFile(strSource) == before) << "the source is never written over";
}

TEST(BackgroundLoad, AFailedReadBringsBackAConvertedSourceAndOnlyItsSaveAs) {
    CLoadFixture fx;
    ASSERT_TRUE(fx.OpenBytes(Converted24(), "src.wav"));
    const std::string strSource = fx.dir.File("src.wav");
    ASSERT_EQ(fx.doc.GetSourceFormat(), "24 ビット PCM");
    test::CLoadGate gate(24 * kMiB);
    fx.doc.SetLoadGate(gate.Gate());
    ASSERT_TRUE(
        fx.OpenBytes(test::PcmWave(2, 22050, 16, test::PatternBytes(kBigBytes, 9)), "big.wav"));
    ASSERT_TRUE(gate.WaitUntilReady(fx.doc));
    // The file being read is a plain WAV: neither the caption nor the status bar names the
    // format of the sound before it.
    EXPECT_EQ(fx.doc.GetSourceFormat(), "");
    EXPECT_FALSE(fx.doc.SavesOnlyAs());
    EXPECT_EQ(fx.display.m_panes[ID_INDICATOR_SOURCE], "");
    std::filesystem::resize_file(fx.dir.File("big.wav"), kHeader + 28 * kMiB);
    gate.Open();
    ASSERT_TRUE(PollUntilSettled(fx.doc));
    ASSERT_EQ(fx.aEnds, std::vector<bool>{false});
    EXPECT_EQ(fx.Data(), kConverted16);
    EXPECT_EQ(fx.doc.GetPathName(), strSource);
    ExpectConvertedSource(fx, strSource);
}

// The counterpart of the failed read: here the converted sound arrives second and must win, with
// no trace of the held load.
TEST(BackgroundLoad, AConvertedOpenWhileReadingEndsTheRead) {
    CLoadFixture fx;
    test::CLoadGate gate(24 * kMiB);
    fx.doc.SetLoadGate(gate.Gate());
    ASSERT_TRUE(
        fx.OpenBytes(test::PcmWave(2, 22050, 16, test::PatternBytes(kBigBytes, 10)), "big.wav"));
    ASSERT_TRUE(gate.WaitUntilReady(fx.doc));
    ASSERT_TRUE(fx.OpenBytes(Converted24(), "src.wav"));
    const std::string strSource = fx.dir.File("src.wav");
    EXPECT_FALSE(fx.doc.IsLoading()) << "the converted sound replaces the one being read";
    EXPECT_EQ(DescriptorsOn(fx.dir.File("big.wav")), 0);
    // Opened only after the read has been ended, to show that a late release brings nothing back
    // into the document.
    gate.Open();
    EXPECT_FALSE(fx.doc.PollLoad());
    EXPECT_TRUE(fx.aEnds.empty()) << "the read never became the document's";
    EXPECT_EQ(fx.Data(), kConverted16);
    EXPECT_EQ(fx.doc.GetPathName(), strSource);
    ExpectConvertedSource(fx, strSource);
}

TEST(BackgroundLoad, ClosingWhileReadingEndsTheThreadsAndClosesTheFile) {
    std::string strPath;
    {
        auto pFx = std::make_unique<CLoadFixture>();
        // Copied out of the fixture, because the path is still needed after the fixture is gone.
        strPath = pFx->dir.File("b.wav");
        test::CLoadGate gate(24 * kMiB);
        pFx->doc.SetLoadGate(gate.Gate());
        ASSERT_TRUE(
            pFx->OpenBytes(test::PcmWave(2, 44100, 16, test::PatternBytes(kBigBytes, 4)), "b.wav"));
        ASSERT_TRUE(gate.WaitUntilReady(pFx->doc));
        ASSERT_EQ(DescriptorsOn(strPath), 1);
        // The threads still wait at the gate: the document's end must stop and join them.
        pFx.reset();
        EXPECT_EQ(DescriptorsOn(strPath), 0);
    }
}

TEST(BackgroundLoad, NewWaitsForTheWholeSound) {
    CLoadFixture fx;
    test::CLoadGate gate(24 * kMiB);
    fx.doc.SetLoadGate(gate.Gate());
    const Bytes big = test::PatternBytes(kBigBytes, 6);
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(2, 44100, 16, big), "big.wav"));
    ASSERT_TRUE(gate.WaitUntilReady(fx.doc));
    // OnNewDocument blocks this thread until the sound is whole, so another thread must open the
    // gate. The test passes whichever of the two comes first.
    std::thread opener([&gate] { gate.Open(); });
    // EXPECT and not ASSERT: returning before the join would destroy a running std::thread, which
    // ends the whole program.
    EXPECT_TRUE(fx.doc.OnNewDocument());
    opener.join();
    EXPECT_FALSE(fx.doc.IsLoading());
    EXPECT_EQ(fx.aEnds, std::vector<bool>{true});
    EXPECT_TRUE(fx.Data() == big) << "New keeps the sound, all of it";
    EXPECT_TRUE(fx.doc.GetPathName().empty());
}

TEST(BackgroundLoad, ASoundUpToTheFirstReadIsReadAtOnce) {
    // 16 MiB is the largest sound still read within the open; it must start no background load and
    // report no end.
    for (std::size_t iBytes : {std::size_t{1000}, std::size_t{16 * kMiB}}) {
        CLoadFixture fx;
        const Bytes data = test::PatternBytes(iBytes, 8);
        ASSERT_TRUE(fx.OpenBytes(test::PcmWave(2, 44100, 16, data)));
        EXPECT_FALSE(fx.doc.IsLoading()) << iBytes;
        EXPECT_TRUE(fx.Data() == data);
        EXPECT_TRUE(fx.aEnds.empty());
    }
}

} // namespace
} // namespace mirelo
