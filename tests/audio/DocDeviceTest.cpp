/*
 * Checks how the document records and plays through a fake wave system, without sound hardware. A
 * test fills the record panel or opens a wave from bytes, starts a recording or playback, then
 * sets the fake's byte count or forces a named operation to fail. A normal recording runs
 * StartRecord, StopRecord, CloseRecord, RecordDone, and only the last step makes the recorded
 * bytes the document's data. The tests then look at the document, the display fields, the pin
 * count of the sound's memory block and the notifications waiting in the window's queue, which
 * nothing here takes out.
 */
#include <gtest/gtest.h>

#include "platform/WaveMessageQueue.h"
#include "support/DocFixture.h"
#include "support/FakeWaveSystem.h"
#include "support/MemoryProfile.h"

namespace mirelo {
namespace {

using test::Bytes;
using namespace std::chrono_literals;

struct DocDevice : ::testing::Test {
    DocDevice() { fx.doc.AttachDevices(&system, &profile); }

    // The record panel: seconds, and the positions in its rate, channel and bit lists.
    void SetPanel(const std::string& strSeconds, int nRate, int nChannels, int nBits) {
        fx.display.m_fields[IDC_RECORD_SECONDS] = strSeconds;
        fx.display.m_lists[IDC_RECORD_RATE] = nRate;
        fx.display.m_lists[IDC_RECORD_CHANNELS] = nChannels;
        fx.display.m_lists[IDC_RECORD_BITS] = nBits;
    }
    // Null while the document holds no sound, so a test needs a sound or a started recording
    // before it asks for the size or pin count. The cast is needed because GetWave gives const
    // access.
    CMemoryBlock* Handle() { return const_cast<CWaveBuffer&>(fx.doc.GetWave()).GetHandle(); }

    // Declared before the document, whose devices they outlive.
    test::CFakeWaveSystem system;
    test::CMemoryProfile profile;
    test::CDocFixture fx;
    CWaveMessageQueue window;
};

TEST_F(DocDevice, StartRecordAllocatesTheRecordLengthAndStarts) {
    struct CCase {
        const char* pszSeconds;
        int nRate, nChannels, nBits;
        std::size_t iBlock;
    };
    // 11025 Hz is the second rate, stereo the second channel entry, 16 bits the second bits.
    for (const CCase& c : {CCase{"2", 1, 0, 0, 22050}, CCase{"2", 5, 1, 1, 352800}}) {
        // Block size is seconds * rate * channels * bytes per sample: 2 * 11025 * 1 * 1 = 22050,
        // and 2 * 44100 * 2 * 2 = 352800.
        SetPanel(c.pszSeconds, c.nRate, c.nChannels, c.nBits);
        ASSERT_EQ(fx.doc.StartRecord(&window), 0);
        EXPECT_EQ(Handle()->GetSize(), c.iBlock);
        EXPECT_EQ(fx.doc.GetWave().GetWaveHdr().dwBufferLength, c.iBlock);
        // The block already has its full length, but no byte counts as data until the recording is
        // done; HasData is true all the same.
        EXPECT_EQ(fx.doc.GetDataSize(), 0u);
        EXPECT_TRUE(fx.doc.HasData());
        // Hands the full buffer back before the close, as a device does when the recording runs to
        // its end.
        system.m_pDevice->Finish(static_cast<std::uint32_t>(c.iBlock));
        fx.doc.CloseRecord();
    }
}

TEST_F(DocDevice, ARefusedRecordLengthKeepsTheSound) {
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, Bytes(10, 0x40))));
    SetPanel("0", 0, 0, 0);
    EXPECT_NE(fx.doc.StartRecord(&window), 0);
    EXPECT_EQ(fx.Data(), Bytes(10, 0x40));
    // An empty log shows that the length of 0 seconds is refused before any device is touched.
    EXPECT_TRUE(system.m_aLog.empty());
    ASSERT_EQ(fx.display.m_messageBox.m_aShown.size(), 1u);
}

TEST_F(DocDevice, AnInputThatCannotBeOpenedGivesTheDeviceResult) {
    SetPanel("1", 0, 0, 0);
    system.FailWith("Open", MMSYSERR_ALLOCATED);
    // The device's own code comes back unchanged, so the caller can tell why the open failed.
    EXPECT_EQ(fx.doc.StartRecord(&window), MMSYSERR_ALLOCATED);
    fx.doc.CloseRecord();
    EXPECT_EQ(Handle(), nullptr); // there was no sound before, and there is none now
    EXPECT_TRUE(fx.box.m_aShown.empty());
}

TEST_F(DocDevice, ARecordingThatCannotStartKeepsTheSoundAndItsFormat) {
    struct CCase {
        const char* pszOperation;
        int nExpected;
    };
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(2, 44100, 16, Bytes(40, 0x33))));
    SetPanel("1", 0, 0, 0); // 8000 Hz, mono, 8 bits
    for (const CCase& c : {CCase{"Open", MMSYSERR_ALLOCATED}, CCase{"PrepareHeader", 1},
                           CCase{"AddBuffer", 2}, CCase{"Start", 3}}) {
        SCOPED_TRACE(c.pszOperation);
        // Only Open fails with a code of its own; the other operations all fail with 1. The
        // results 2 for AddBuffer and 3 for Start therefore name the step that failed, not the
        // device's code.
        system.FailWith(c.pszOperation, c.nExpected == MMSYSERR_ALLOCATED ? c.nExpected : 1);
        EXPECT_EQ(fx.doc.StartRecord(&window), c.nExpected);
        fx.doc.CloseRecord();
        // The fake is shared by all cases, so the failure is lifted before the next one; otherwise
        // an earlier step would go on failing and hide the later one.
        system.FailWith(c.pszOperation, 0);
        EXPECT_EQ(fx.Data(), Bytes(40, 0x33));
        EXPECT_EQ(fx.doc.GetWave().GetFormat().nSamplesPerSec, 44100u);
        EXPECT_EQ(fx.doc.GetWave().GetChannels(), 2u);
        // The frame holds the format too, and must not be left at the panel's 8000 Hz and 8 bits.
        EXPECT_EQ(fx.frame.GetSamplesPerSec(), 44100u);
        EXPECT_EQ(fx.frame.GetBitsPerSample(), 16u);
        // A pin left over from a failed start would keep the block locked for the next case, which
        // uses the same sound.
        EXPECT_EQ(Handle()->GetPinCount(), 0);
        EXPECT_FALSE(fx.doc.IsDeviceOpen());
    }
}

TEST_F(DocDevice, RecordDoneAdoptsTheRecordedBytes) {
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(2, 44100, 16, Bytes(40, 0))));
    fx.doc.DeleteRange(0, 4);
    ASSERT_TRUE(fx.doc.CanUndo());
    // Cleared after the deletion, so that the modified flag seen at the end can only come from the
    // recording.
    fx.doc.SetModifiedFlag(false);
    SetPanel("1", 0, 0, 0); // 8000 Hz, mono, 8 bits
    ASSERT_EQ(fx.doc.StartRecord(&window), 0);
    // One second at 8000 Hz, mono, 8 bits reserves 8000 bytes; stopping after 3000 must leave a
    // sound of 3000, not of the whole block.
    system.m_dwBytesSoFar = 3000;
    EXPECT_EQ(fx.doc.StopRecord(), 0);
    fx.doc.CloseRecord();
    fx.doc.RecordDone(3000);
    EXPECT_EQ(fx.doc.GetDataSize(), 3000u);
    EXPECT_TRUE(fx.doc.CanUndo()) << "a recording is undone like any change";
    EXPECT_TRUE(fx.doc.IsModified());
    EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_RATE], "8000 Hz");
    EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_CHANNELS], "Mono");
    EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_BITS], "8 Bits");
    EXPECT_EQ(fx.Data(), Bytes(3000, 0x5a));
}

// A recording is a new sound: nothing of the file opened before is saved with it, while a
// recording that does not start keeps the sound and its chunks.
TEST_F(DocDevice, ARecordingKeepsNoChunkOfTheFileBefore) {
    Bytes marked = test::MarkedWave(1, 8000, 8, Bytes(19, 0x80), {{2, 8, 15}, 6, 5, 12, 19});
    ASSERT_TRUE(fx.OpenBytes(marked));
    SetPanel("1", 0, 0, 0); // 8000 Hz, mono, 8 bits
    system.FailWith("Open", MMSYSERR_ALLOCATED);
    EXPECT_NE(fx.doc.StartRecord(&window), 0);
    EXPECT_FALSE(fx.doc.GetWave().GetChunks().IsEmpty());
    system.FailWith("Open", 0);
    ASSERT_EQ(fx.doc.StartRecord(&window), 0);
    system.m_dwBytesSoFar = 30;
    EXPECT_EQ(fx.doc.StopRecord(), 0);
    fx.doc.CloseRecord();
    fx.doc.RecordDone(30);
    ASSERT_TRUE(fx.doc.WriteWave(fx.dir.File("rec.wav")));
    // Comparing the whole file catches any leftover chunk, since a plain wave of the 30 recorded
    // bytes is all that may be written.
    EXPECT_EQ(test::ReadFile(fx.dir.File("rec.wav")), test::PcmWave(1, 8000, 8, Bytes(30, 0x5a)));
}

TEST_F(DocDevice, PlayUsesTheFramesFormatAndTheRange) {
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(2, 44100, 16, Bytes(16, 1))));
    // Start and length are in bytes. A stereo 16-bit frame takes 4, so this plays two frames
    // beginning at the second.
    ASSERT_TRUE(fx.doc.PlayPart(&window, 4, 8));
    EXPECT_EQ(system.m_lastFormat.nSamplesPerSec, 44100u);
    EXPECT_EQ(system.m_lastFormat.nChannels, 2);
    EXPECT_EQ(system.m_lastFormat.wBitsPerSample, 16);
    EXPECT_EQ(fx.doc.GetWave().GetWaveHdr().dwBufferLength, 8u);
    EXPECT_EQ(fx.doc.StopPlay(), 0);
    fx.doc.ClosePlay();
    ASSERT_TRUE(fx.doc.PlayWhole(&window));
    EXPECT_EQ(fx.doc.GetWave().GetWaveHdr().dwBufferLength, 16u);
    system.m_pDevice->Finish(16);
    fx.doc.ClosePlay();
    EXPECT_EQ(Handle()->GetPinCount(), 0);
    // One notification for the stopped play and one for the play that ran to its end.
    EXPECT_EQ(window.GetPendingCount(), 2u);
}

TEST_F(DocDevice, APlayedRangeReachingPastTheSoundStopsAtItsEnd) {
    struct CCase {
        std::uint32_t dwStart, dwLength;
        std::uint32_t dwOffset, dwPlayed;
    };
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(2, 44100, 16, Bytes(16, 1))));
    // The start is limited to the 16 bytes of the sound first, then the length to what remains: 8
    // and 100 give 8 bytes at 8, while 40 and 8 give none at 16. An empty range still counts as a
    // successful play.
    for (const CCase& c : {CCase{8, 100, 8, 8}, CCase{40, 8, 16, 0}, CCase{4, 8, 4, 8}}) {
        SCOPED_TRACE(c.dwStart);
        ASSERT_TRUE(fx.doc.PlayPart(&window, c.dwStart, c.dwLength));
        // Locked only to learn the block's address, which is compared with the queued pointer and
        // never read through.
        std::uint8_t* p = fx.doc.LockData();
        fx.doc.UnlockData();
        EXPECT_EQ(system.m_lastQueued.lpData, p + c.dwOffset);
        EXPECT_EQ(system.m_lastQueued.dwBufferLength, c.dwPlayed);
        EXPECT_EQ(fx.doc.StopPlay(), 0);
        fx.doc.ClosePlay();
    }
}

TEST_F(DocDevice, APlayThatCannotOpenIsFalse) {
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, Bytes(16, 1))));
    system.FailWith("Open", MMSYSERR_BADDEVICEID);
    EXPECT_FALSE(fx.doc.PlayWhole(&window));
    EXPECT_FALSE(fx.doc.PlayPart(&window, 0, 4));
}

TEST_F(DocDevice, OpeningAFileDuringARecordingStopsItFirst) {
    SetPanel("60", 0, 0, 0);
    ASSERT_EQ(fx.doc.StartRecord(&window), 0);
    system.m_dwBytesSoFar = 1200;
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, Bytes(10, 0x40))));
    EXPECT_FALSE(fx.doc.IsDeviceOpen());
    EXPECT_EQ(fx.Data(), Bytes(10, 0x40));
    // The stopped recording's notification is still on its way and is no longer the document's.
    EXPECT_EQ(window.GetPendingCount(), 1u);
    // The mark is used up by the first call, so one abandoned recording accounts for one late
    // notification and no more.
    EXPECT_TRUE(fx.doc.TakeAbandoned(EWaveKind::Input));
    EXPECT_FALSE(fx.doc.TakeAbandoned(EWaveKind::Input));
}

// Unlike opening a file, which replaces the recording, a new document during a recording ends it
// and adopts the 1200 bytes that had arrived, without a call to RecordDone from here.
TEST_F(DocDevice, NewDuringARecordingKeepsWhatWasRecorded) {
    SetPanel("60", 0, 0, 0);
    ASSERT_EQ(fx.doc.StartRecord(&window), 0);
    system.m_dwBytesSoFar = 1200;
    ASSERT_TRUE(fx.doc.OnNewDocument());
    EXPECT_FALSE(fx.doc.IsDeviceOpen());
    EXPECT_EQ(fx.doc.GetDataSize(), 1200u);
    EXPECT_EQ(fx.display.m_fields[IDC_DATA_BYTES], "1200");
    EXPECT_EQ(Handle()->GetPinCount(), 0);
}

TEST_F(DocDevice, UndoDuringPlaybackStopsItFirst) {
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, Bytes(16, 1))));
    fx.doc.DeleteRange(0, 8);
    ASSERT_TRUE(fx.doc.PlayWhole(&window));
    // Undo brings back the 16 bytes from before the deletion, so the device must let go of the
    // 8-byte sound first. The playback ends as abandoned, and its pin is released.
    fx.doc.OnEditUndo();
    EXPECT_FALSE(fx.doc.IsDeviceOpen());
    EXPECT_EQ(fx.doc.GetDataSize(), 16u);
    EXPECT_TRUE(fx.doc.TakeAbandoned(EWaveKind::Output));
    EXPECT_EQ(Handle()->GetPinCount(), 0);
}

} // namespace
} // namespace mirelo
