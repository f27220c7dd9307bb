/*
 * Takes CWaveBuffer through opening, recording or playing, finishing or stopping, and closing,
 * with a fake wave system in place of real devices. The tests read the results, the wave header,
 * the log of device calls, the messages queued for the window and the pin count of the sample
 * block. A sound block is allocated before a recording or playback starts, and its pin must be
 * gone after the close. FailWith makes a named device call return a chosen error, and passing 0
 * takes that back. The last test covers the saved device choice alone.
 */
#include <gtest/gtest.h>

#include "audio/DeviceSettings.h"
#include "document/WaveBuffer.h"
#include "platform/WaveMessageQueue.h"
#include "support/FakeFrame.h"
#include "support/FakeWaveSystem.h"
#include "support/MemoryProfile.h"

namespace mirelo {
namespace {

using test::CFakeWaveSystem;
using namespace std::chrono_literals;

struct WaveDeviceOps : ::testing::Test {
    WaveDeviceOps() { wave.AttachDevices(&system, &profile, &box); }

    // A buffer holding dwBytes of sound, as after a load.
    void HoldSound(std::uint32_t dwBytes) {
        // ASSERT returns from this helper only, so the calling test runs on after a failure here.
        ASSERT_NE(wave.Allocate(dwBytes), nullptr);
        wave.SetDataSize(dwBytes);
    }
    const WAVEHDR& Hdr() const { return wave.GetWaveHdr(); }
    // The count is read from the sample block itself: 1 while the device may use its memory, 0
    // once it has been let go.
    int Pins() { return wave.GetHandle()->GetPinCount(); }

    CFakeWaveSystem system;
    test::CMemoryProfile profile;
    test::CRecordingMessageBox box;
    CWaveMessageQueue window;
    // Declared last and so destroyed first, while the system, profile, box and window it was given
    // still exist.
    CWaveBuffer wave;
};

TEST_F(WaveDeviceOps, OpenFillsTheFormatRecordForTheDevice) {
    struct CCase {
        std::uint32_t dwRate;
        unsigned uBits, nChannels;
        std::uint32_t dwAvg;
        std::uint16_t wAlign;
    };
    // The block align is channels times bytes per sample, and the average is that times the rate:
    // 2 x 2 = 4 and 4 x 44100 = 176400; for 8-bit mono, 1 and 11025.
    for (const CCase& c : {CCase{44100, 16, 2, 176400, 4}, CCase{11025, 8, 1, 11025, 1}}) {
        ASSERT_EQ(wave.OpenInput(&window, c.dwRate, c.uBits, c.nChannels), 0);
        // Both the buffer's own record and the one the device received are checked, so the two
        // cannot drift apart.
        for (const PCMWAVEFORMAT& f : {wave.GetFormat(), system.m_lastFormat}) {
            EXPECT_EQ(f.wFormatTag, 1);
            EXPECT_EQ(f.nChannels, c.nChannels);
            EXPECT_EQ(f.nSamplesPerSec, c.dwRate);
            EXPECT_EQ(f.nAvgBytesPerSec, c.dwAvg);
            EXPECT_EQ(f.nBlockAlign, c.wAlign);
            EXPECT_EQ(f.wBitsPerSample, c.uBits);
            EXPECT_EQ(f.wCbSize, 0);
        }
        wave.CloseInput();
    }
}

TEST_F(WaveDeviceOps, OpensTheDeviceNamedInTheSettingsOrTheDefault) {
    system.Names(EWaveKind::Input) = {"a", "b"};
    system.Names(EWaveKind::Output) = {"x", "y", "z"};
    ASSERT_EQ(wave.OpenInput(&window, 8000, 8, 1), 0);
    // Written after the buffer was attached to the profile, so the number has to be read at the
    // time of opening. The input has no saved choice and opens as -1.
    profile.WriteProfileInt("WAV Config", "WavOutDevice", 2);
    ASSERT_EQ(wave.OpenOutput(&window, 8000, 8, 1), 0);
    EXPECT_EQ(system.m_aLog, (std::vector<std::string>{"Open Input -1", "Open Output 2"}));
}

TEST_F(WaveDeviceOps, AFailedOpenPassesOnTheResultAndShowsNothing) {
    profile.WriteProfileInt("WAV Config", "WavInDevice", 3); // no such device any more
    EXPECT_EQ(wave.OpenInput(&window, 8000, 8, 1), MMSYSERR_BADDEVICEID);
    EXPECT_FALSE(wave.IsDeviceOpen(EWaveKind::Input));
    system.FailWith("Open", MMSYSERR_ALLOCATED);
    EXPECT_EQ(wave.OpenOutput(&window, 8000, 8, 1), MMSYSERR_ALLOCATED);
    EXPECT_TRUE(box.m_aShown.empty());
    // Closing is allowed after a failed open and must not reach the system.
    wave.CloseInput();
    wave.CloseOutput();
    EXPECT_EQ(system.m_aLog.size(), 2u); // two opens, nothing to close
}

TEST_F(WaveDeviceOps, WithoutDevicesEveryOpenFails) {
    // Never given devices by AttachDevices, so the buffer has to answer with an error of its own.
    CWaveBuffer bare;
    EXPECT_EQ(bare.OpenInput(&window, 8000, 8, 1), MMSYSERR_NODRIVER);
    EXPECT_EQ(bare.OpenOutput(&window, 8000, 8, 1), MMSYSERR_NODRIVER);
}

TEST_F(WaveDeviceOps, StartRecordingQueuesTheWholeBlockAsOneBuffer) {
    struct CCase {
        double dSeconds;
        std::uint32_t dwRate;
        unsigned uBits, nChannels;
        std::uint32_t dwLength;
    };
    // The lengths are seconds x rate x bytes per frame: 2 x 11025 x 1 = 22050 and 1 x 44100 x 4 =
    // 176400. Each block is allocated at exactly that size, the smallest that can be accepted.
    for (const CCase& c : {CCase{2, 11025, 8, 1, 22050}, CCase{1, 44100, 16, 2, 176400}}) {
        ASSERT_NE(wave.Allocate(c.dwLength), nullptr);
        ASSERT_EQ(wave.OpenInput(&window, c.dwRate, c.uBits, c.nChannels), 0);
        ASSERT_EQ(wave.StartRecording(c.dSeconds, c.dwRate, c.uBits, c.nChannels), 0);
        // Locked only to learn the address. The unlock follows at once, so the one pin counted
        // below belongs to the recording.
        std::uint8_t* p = wave.Lock();
        wave.Unlock();
        EXPECT_EQ(Hdr().lpData, p);
        EXPECT_EQ(Hdr().dwBufferLength, c.dwLength);
        EXPECT_EQ(Hdr().lpNext, nullptr);
        EXPECT_EQ(Hdr().reserved, 0u);
        EXPECT_EQ(Pins(), 1);
        EXPECT_TRUE(wave.HasData());
        EXPECT_TRUE(system.m_pDevice->IsRunning());
        // The handle record names its own block, the header's and the sample block.
        const auto* pRecord = reinterpret_cast<const CMemoryBlock* const*>(Hdr().dwUser);
        EXPECT_EQ(pRecord[2], wave.GetHandle());
        EXPECT_NE(pRecord[0], nullptr);
        EXPECT_NE(pRecord[1], nullptr);
        // Hands the full buffer back, so that the close finds nothing queued.
        system.m_pDevice->Finish(c.dwLength);
        wave.CloseInput();
        EXPECT_EQ(Pins(), 0);
    }
}

TEST_F(WaveDeviceOps, APreparationTheDeviceRefusesShowsItsMessageAndLeavesNoPin) {
    struct CCase {
        int nResult;
        const char* pszMessage; // null: none
    };
    const CCase aCases[] = {
        {MMSYSERR_INVALHANDLE, "pecified device handle is invalid."},
        {MMSYSERR_NODRIVER, "No device driver is present."},
        {MMSYSERR_NOMEM, "Unable to allocate or lock memory."},
        {MMSYSERR_ERROR, nullptr},
        {WAVERR_BADFORMAT, nullptr},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.nResult);
        box.m_aShown.clear();
        ASSERT_NE(wave.Allocate(8000), nullptr);
        ASSERT_EQ(wave.OpenInput(&window, 8000, 8, 1), 0);
        system.FailWith("PrepareHeader", c.nResult);
        // The result is 1 whatever error the device gave; the message box alone tells some of the
        // errors apart.
        EXPECT_EQ(wave.StartRecording(1, 8000, 8, 1), 1);
        if (c.pszMessage != nullptr) {
            ASSERT_EQ(box.m_aShown.size(), 1u);
            EXPECT_EQ(box.m_aShown[0].strText, c.pszMessage);
        } else {
            EXPECT_TRUE(box.m_aShown.empty());
        }
        EXPECT_EQ(Pins(), 0);
        // The block is still allocated, but a recording that never began must not count as sound.
        EXPECT_FALSE(wave.HasData());
        wave.CloseInput();
        EXPECT_EQ(Pins(), 0);
        // Taken back so that the next case starts with a device that works.
        system.FailWith("PrepareHeader", 0);
    }
}

TEST_F(WaveDeviceOps, ABufferNotTakenOrADeviceThatDoesNotStartUnpinsWithoutAMessage) {
    struct CCase {
        const char* pszOperation;
        int nExpected;
        bool bUnprepared;
    };
    // The result names the step that failed: 2 for handing over the buffer, 3 for starting. Only
    // in the second case had the device taken the buffer, and there the header is unprepared
    // again.
    for (const CCase& c : {CCase{"AddBuffer", 2, false}, CCase{"Start", 3, true}}) {
        SCOPED_TRACE(c.pszOperation);
        system.m_aLog.clear();
        ASSERT_NE(wave.Allocate(8000), nullptr);
        ASSERT_EQ(wave.OpenInput(&window, 8000, 8, 1), 0);
        system.FailWith(c.pszOperation, MMSYSERR_ERROR);
        EXPECT_EQ(wave.StartRecording(1, 8000, 8, 1), c.nExpected);
        EXPECT_EQ(Pins(), 0);
        EXPECT_TRUE(box.m_aShown.empty());
        // Searched before CloseInput, which can log an UnprepareHeader of its own and would hide
        // the difference.
        bool bUnprepared = std::find(system.m_aLog.begin(), system.m_aLog.end(),
                                     "UnprepareHeader") != system.m_aLog.end();
        EXPECT_EQ(bUnprepared, c.bUnprepared);
        system.FailWith(c.pszOperation, 0);
        wave.CloseInput();
        EXPECT_EQ(Pins(), 0);
    }
}

TEST_F(WaveDeviceOps, StopReturnsTheBytesRecordedSoFar) {
    ASSERT_NE(wave.Allocate(16000), nullptr);
    ASSERT_EQ(wave.OpenInput(&window, 8000, 8, 1), 0);
    ASSERT_EQ(wave.StartRecording(2, 8000, 8, 1), 0);
    // What the fake reports as recorded when it is stopped: 5000 of the 16000 bytes asked for.
    system.m_dwBytesSoFar = 5000;
    EXPECT_EQ(wave.StopInput(), 0);
    CWaveMessageQueue::CMessage message{};
    // With no time to wait, the message must already be queued when StopInput returns.
    ASSERT_TRUE(window.Wait(0ms, message));
    EXPECT_EQ(message.eMessage, EWaveMessage::InputData);
    EXPECT_EQ(message.pHdr->dwBytesRecorded, 5000u);
    wave.CloseInput();
    EXPECT_EQ(Pins(), 0);
    EXPECT_FALSE(wave.IsDeviceOpen(EWaveKind::Input));
    EXPECT_EQ(system.m_aLog.back(), "Close");
}

TEST_F(WaveDeviceOps, ALengthTheBlockCannotHoldIsNeverHandedToTheDevice) {
    // One second of 44100 Hz 16-bit stereo is 176400 bytes; the block holds one byte less.
    ASSERT_NE(wave.Allocate(176399), nullptr);
    ASSERT_EQ(wave.OpenInput(&window, 44100, 16, 2), 0);
    // Cleared after the open, so an empty log at the end proves that neither attempt got as far as
    // the device.
    system.m_aLog.clear();
    EXPECT_EQ(wave.StartRecording(1, 44100, 16, 2), 1);
    // 24348 s of it is 4295027200 bytes, more than a 32-bit length can tell.
    ASSERT_NE(wave.Allocate(176400), nullptr);
    // Cut to 32 bits this length would be 19904, which the block could hold, so it has to be
    // compared before it is narrowed.
    EXPECT_EQ(wave.StartRecording(24348, 44100, 16, 2), 1);
    EXPECT_TRUE(system.m_aLog.empty()) << "the device saw a buffer";
    EXPECT_EQ(Pins(), 0);
    EXPECT_FALSE(wave.HasData());
    wave.CloseInput();
}

TEST_F(WaveDeviceOps, ABufferBackShortWithoutAStopIsADeviceThatStoppedByItself) {
    struct CCase {
        const char* pszName;
        bool bStop;
        std::uint32_t dwBytes;
        bool bByItself;
    };
    // The device stopped by itself only if fewer than 8000 bytes came back and no stop was asked
    // for. The same 3000 bytes therefore give false after StopInput and true without it, and 0
    // bytes count as short too.
    const CCase aCases[] = {
        {"full", false, 8000, false},
        {"stopped", true, 3000, false},
        {"gone", false, 3000, true},
        {"gone at once", false, 0, true},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_NE(wave.Allocate(8000), nullptr);
        ASSERT_EQ(wave.OpenInput(&window, 8000, 8, 1), 0);
        ASSERT_EQ(wave.StartRecording(1, 8000, 8, 1), 0);
        EXPECT_FALSE(wave.InputStoppedByItself()) << "still recording";
        // Used when StopInput ends the recording; Finish is handed its count directly.
        system.m_dwBytesSoFar = c.dwBytes;
        if (c.bStop) {
            ASSERT_EQ(wave.StopInput(), 0);
        } else {
            system.m_pDevice->Finish(c.dwBytes);
        }
        wave.CloseInput();
        // Asked after the close, so the answer must outlive the open device.
        EXPECT_EQ(wave.InputStoppedByItself(), c.bByItself);
    }
    // The header then serves a playback, which has no bytes recorded.
    wave.SetDataSize(8000);
    ASSERT_EQ(wave.OpenOutput(&window, 8000, 8, 1), 0);
    ASSERT_TRUE(wave.PlayAll());
    system.m_pDevice->Finish(8000);
    wave.CloseOutput();
    // The last case above left the answer true, so this shows that a playback turns it back to
    // false.
    EXPECT_FALSE(wave.InputStoppedByItself());
}

TEST_F(WaveDeviceOps, ClosingWhileTheBufferIsQueuedResetsAndClosesAgain) {
    ASSERT_NE(wave.Allocate(8000), nullptr);
    ASSERT_EQ(wave.OpenInput(&window, 8000, 8, 1), 0);
    ASSERT_EQ(wave.StartRecording(1, 8000, 8, 1), 0);
    system.m_aLog.clear();
    wave.CloseInput();
    // The first Close is refused because the device still holds the buffer. Reset makes it give
    // the buffer back, and the second Close then succeeds.
    EXPECT_EQ(system.m_aLog,
              (std::vector<std::string>{"UnprepareHeader", "Close", "Reset", "Close"}));
    // The buffer returned by the reset has queued its message, which the close leaves for the
    // window to read.
    EXPECT_EQ(window.GetPendingCount(), 1u);
    EXPECT_EQ(Pins(), 0);
}

TEST_F(WaveDeviceOps, ThePlayOperationsQueueTheirRange) {
    struct CCase {
        const char* pszName;
        bool (*pfnPlay)(CWaveBuffer&);
        std::uint32_t dwOffset, dwLength;
    };
    // PlayFrom takes an offset and a length, PlayRange a start and an end: PlayRange(2, 10) queues
    // 10 - 2 = 8 bytes from offset 2.
    const CCase aCases[] = {
        {"PlayAll", [](CWaveBuffer& w) { return w.PlayAll(); }, 0, 12},
        {"PlayFrom", [](CWaveBuffer& w) { return w.PlayFrom(4, 8); }, 4, 8},
        {"PlayLength", [](CWaveBuffer& w) { return w.PlayLength(6); }, 0, 6},
        {"PlayRange", [](CWaveBuffer& w) { return w.PlayRange(2, 10); }, 2, 8},
    };
    HoldSound(12);
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(wave.OpenOutput(&window, 44100, 16, 2), 0);
        ASSERT_TRUE(c.pfnPlay(wave));
        std::uint8_t* p = wave.Lock();
        wave.Unlock();
        // The header points into the block itself at the offset; the sound is not copied for
        // playing.
        EXPECT_EQ(Hdr().lpData, p + c.dwOffset);
        EXPECT_EQ(Hdr().dwBufferLength, c.dwLength);
        EXPECT_EQ(Pins(), 1);
        EXPECT_EQ(wave.ResetOutput(), 0);
        CWaveMessageQueue::CMessage message{};
        // Reading the message here empties the queue, so the next case cannot take this one for
        // its own.
        ASSERT_TRUE(window.Wait(0ms, message));
        EXPECT_EQ(message.eMessage, EWaveMessage::OutputDone);
        wave.CloseOutput();
        EXPECT_EQ(Pins(), 0);
    }
}

TEST_F(WaveDeviceOps, ARefusedPlayKeepsThePinUntilTheClose) {
    HoldSound(12);
    for (const char* pszOperation : {"PrepareHeader", "Write"}) {
        SCOPED_TRACE(pszOperation);
        ASSERT_EQ(wave.OpenOutput(&window, 8000, 8, 1), 0);
        system.FailWith(pszOperation, MMSYSERR_NOMEM);
        EXPECT_FALSE(wave.PlayAll());
        // Unlike a refused recording, a refused play leaves the block pinned, so a caller must
        // call CloseOutput even after PlayAll returned false.
        EXPECT_EQ(Pins(), 1);
        EXPECT_TRUE(box.m_aShown.empty());
        wave.CloseOutput();
        EXPECT_EQ(Pins(), 0);
        system.FailWith(pszOperation, 0);
    }
}

TEST_F(WaveDeviceOps, PlayedToTheEndTheDoneNotificationArrives) {
    HoldSound(100);
    ASSERT_EQ(wave.OpenOutput(&window, 8000, 8, 1), 0);
    ASSERT_TRUE(wave.PlayAll());
    system.m_pDevice->Finish(100);
    CWaveMessageQueue::CMessage message{};
    ASSERT_TRUE(window.Wait(0ms, message));
    EXPECT_EQ(message.eMessage, EWaveMessage::OutputDone);
    // The message carries the header itself, whose done flag the device has set by then.
    EXPECT_NE(message.pHdr->dwFlags & WHDR_DONE, 0u);
    wave.CloseOutput();
    EXPECT_EQ(system.m_aLog.back(), "Close");
    EXPECT_EQ(Pins(), 0);
}

TEST(DeviceSettings, ASavedNameFollowsItsDeviceWhenTheNumberingChanges) {
    struct CCase {
        int nSaved;
        const char* pszName;
        std::vector<std::string> aNow;
        int nExpected;
    };
    // A saved name that is still present decides the number: "USB Mic" saved as 1 is found at 2. A
    // number below -1 gives the default even if its name matches a device, as in the last case.
    // The lowest int is written as a subtraction because 2147483648 does not fit an int.
    const CCase aCases[] = {
        {1, "USB Mic", {"pulse", "USB Mic"}, 1},         // unchanged
        {1, "USB Mic", {"hw:0", "pulse", "USB Mic"}, 2}, // renumbered
        {1, "USB Mic", {"hw:0", "pulse"}, 1},            // gone: the number stays
        {0, "", {"hw:0", "pulse"}, 0},                   // no name saved
        {-1, "", {"hw:0"}, -1},                          // the default
        // Below -1 no device was ever chosen (a file edited by hand): the default.
        {-2, "", {"hw:0"}, -1},
        {-2147483647 - 1, "hw:0", {"hw:0"}, -1},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        // A new system and profile for each case, so that no earlier choice is left to be read.
        CFakeWaveSystem system;
        test::CMemoryProfile profile;
        system.Names(EWaveKind::Input) = c.aNow;
        WriteDeviceChoice(profile, EWaveKind::Input, c.nSaved, c.pszName);
        EXPECT_EQ(ResolveDeviceId(system, profile, EWaveKind::Input), c.nExpected);
    }
}

} // namespace
} // namespace mirelo
