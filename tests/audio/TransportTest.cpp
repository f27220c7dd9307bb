/*
 * Drives the view's record, play and stop commands against a fake wave system and checks the
 * buttons, the document, the status panes and the drawing that result. A command runs through the
 * command table into the view and the document, which call the fake device; the device posts its
 * message to the window, where it stays until a test calls Deliver. That gap is deliberate: the
 * view turns idle as soon as a stop is given, while the document keeps its device and block until
 * the message is handled. Tests therefore set the fake's position or byte count first, then stop
 * or finish, then deliver, and look at the state between these steps.
 */
#include <gtest/gtest.h>

#include "platform/WaveMessageQueue.h"
#include "res/CommandIds.h"
#include "support/DocFixture.h"
#include "support/FakeWaveSystem.h"
#include "support/MemoryProfile.h"
#include "view/MireloView.h"
#include "view/ViewActions.h"
#include "view/ViewFakes.h"

namespace mirelo {
namespace {

using test::Bytes;
using namespace std::chrono_literals;

// The view's window: its scroll bar and invalidations, and the queue the devices post to.
class CDeviceViewWindow : public test::CFakeViewWindow, public CWaveMessageQueue {
public:
    // The window is its own notifier, so device messages land in the queue that Deliver reads and
    // are not handled inside the device call that caused them.
    CDeviceNotifier* GetDeviceNotifier() override { return this; }
};

// The members come in pairs, enabled then checked, for record, play and stop; the brace lists in
// the tests depend on this order.
struct CState {
    bool bRecordEnabled, bRecordChecked, bPlayEnabled, bPlayChecked, bStopEnabled, bStopChecked;
    bool operator==(const CState&) const = default;
};

// Lets a failed comparison print the flags as digits: "record 10" is enabled and not checked.
std::ostream& operator<<(std::ostream& out, const CState& s) {
    return out << "record " << s.bRecordEnabled << s.bRecordChecked << " play " << s.bPlayEnabled
               << s.bPlayChecked << " stop " << s.bStopEnabled << s.bStopChecked;
}

// Members are built in declaration order, so the document and frame exist before the view that is
// constructed from them, and they are destroyed after it.
struct Transport : ::testing::Test {
    Transport() : view(fx.doc, fx.frame) {
        fx.doc.AttachDevices(&system, &profile);
        view.Create(&window);
        view.RegisterCommands(table);
        SetPanel("1", 0, 0, 0); // 1 second, 8000 Hz, mono, 8 bits
    }

    // The last three arguments are positions in the panel's lists, not values: 0, 0, 0 selects
    // 8000 Hz, mono, 8 bits, which makes one second 8000 bytes.
    void SetPanel(const std::string& strSeconds, int nRate, int nChannels, int nBits) {
        fx.display.m_fields[IDC_RECORD_SECONDS] = strSeconds;
        fx.display.m_lists[IDC_RECORD_RATE] = nRate;
        fx.display.m_lists[IDC_RECORD_CHANNELS] = nChannels;
        fx.display.m_lists[IDC_RECORD_BITS] = nBits;
    }
    CState State() {
        CCmdUI r = table.Query(ID_PCM_RECORD);
        CCmdUI p = table.Query(ID_PCM_PLAY);
        CCmdUI s = table.Query(ID_PCM_STOP);
        return {r.IsEnabled(), r.IsChecked(), p.IsEnabled(),
                p.IsChecked(), s.IsEnabled(), s.IsChecked()};
    }
    // Hands the oldest device message to the view, as the window does on the interface thread.
    void Deliver() {
        // The zero wait means the message must already be queued; a test that delivers too early
        // fails here instead of hanging.
        CWaveMessageQueue::CMessage message{};
        ASSERT_TRUE(window.Wait(0ms, message)) << "no device message";
        view.OnDeviceMessage(message.eMessage, message.pHdr);
    }
    // Counts the holds on the sound's block. With no block there is nothing to pin, so the answer
    // is 0; a test that expects 0 after a delivery is checking that the device's hold was
    // released.
    int Pins() {
        CMemoryBlock* p = const_cast<CWaveBuffer&>(fx.doc.GetWave()).GetHandle();
        return p == nullptr ? 0 : p->GetPinCount();
    }
    // Loads 800 one-byte frames, a tenth of a second. Tests below rely on that length, for example
    // for the last scroll position.
    void LoadSound() { ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, Bytes(800, 0x40)))); }

    // Declared before the document, whose devices they outlive.
    test::CFakeWaveSystem system;
    test::CMemoryProfile profile;
    test::CDocFixture fx;
    CDeviceViewWindow window;
    CMireloView view;
    CCommandTable table;
};

TEST_F(Transport, TheEnablingTableFollowsTheTransportState) {
    const CState kIdleEmpty{true, false, false, false, false, false};
    const CState kIdle{true, false, true, false, false, false};
    const CState kRecording{true, true, false, false, true, false};
    const CState kPlaying{false, false, true, true, true, false};
    EXPECT_EQ(State(), kIdleEmpty);
    LoadSound();
    EXPECT_EQ(State(), kIdle);
    ASSERT_TRUE(table.Execute(ID_PCM_PLAY));
    EXPECT_EQ(view.m_nTransport, 2);
    EXPECT_EQ(State(), kPlaying);
    ASSERT_TRUE(table.Execute(ID_PCM_STOP));
    EXPECT_EQ(State(), kIdle);
    // The stop left its notification in the queue. Until it is handled the device still holds the
    // block, and the record command that follows would do nothing.
    Deliver();
    ASSERT_TRUE(table.Execute(ID_PCM_RECORD));
    EXPECT_EQ(view.m_nTransport, 1);
    EXPECT_EQ(State(), kRecording);
}

TEST_F(Transport, ARecordingThatFillsItsBufferBecomesTheSound) {
    LoadSound();
    // Gives the document an undo step before the recording, so the later check covers a document
    // that already had a history.
    fx.doc.DeleteRange(0, 100);
    ASSERT_TRUE(fx.doc.CanUndo());
    // Scrolled, with a selection in the overview.
    test::Paint(view);
    test::Scroll(view, SB_LINERIGHT, 50);
    test::Drag(view, 10, 30, 80);
    ASSERT_EQ(view.m_nFirstFrame, 50);
    ASSERT_EQ(view.m_nSelPane, 1);
    ASSERT_TRUE(table.Execute(ID_PCM_RECORD));
    EXPECT_EQ(fx.doc.GetDataSize(), 0u); // empty until the buffer is back
    // 8000 bytes fill the one-second buffer exactly, so this counts as a normal end and not as a
    // device that stopped early.
    system.m_pDevice->Finish(8000);
    // Taken after the record command, so that the later comparison sees just the repaint requested
    // by the delivery.
    int nInvalidated = window.m_nInvalidations;
    Deliver();
    EXPECT_EQ(fx.doc.GetDataSize(), 8000u);
    EXPECT_EQ(fx.display.m_fields[IDC_DATA_BYTES], "8000");
    EXPECT_EQ(fx.display.m_fields[IDC_DATA_MILLISECONDS], "1000");
    EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_CHANNELS], "Mono");
    EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_BITS], "8 Bits");
    EXPECT_EQ(fx.display.m_fields[IDC_FORMAT_RATE], "8000 Hz");
    EXPECT_TRUE(fx.doc.IsModified());
    EXPECT_TRUE(fx.doc.CanUndo()) << "a recording is undone like any change";
    EXPECT_EQ(view.m_nTransport, 0);
    EXPECT_EQ(window.m_nScrollPos, 0);
    EXPECT_EQ(view.m_nFirstFrame, 0);
    EXPECT_EQ(view.m_nSelPane, 0);
    // Anchor and current position coincide, which means that the old selection has collapsed.
    EXPECT_EQ(view.m_nAnchorX, view.m_nCurrentX);
    EXPECT_GT(window.m_nInvalidations, nInvalidated);
    EXPECT_EQ(Pins(), 0);
    EXPECT_FALSE(fx.doc.IsDeviceOpen());
}

// The block is sized for 60 seconds, but the sound must end up with the length that came back:
// 16000 bytes at 8000 a second are 2000 ms.
TEST_F(Transport, StopWhileRecordingKeepsWhatTheNotificationBrings) {
    SetPanel("60", 0, 0, 0);
    ASSERT_TRUE(table.Execute(ID_PCM_RECORD));
    system.m_dwBytesSoFar = 16000;
    ASSERT_TRUE(table.Execute(ID_PCM_STOP));
    EXPECT_EQ(view.m_nTransport, 0);
    EXPECT_EQ(system.m_aLog.back(), "Stop");
    EXPECT_EQ(fx.doc.GetDataSize(), 0u); // complete only once the notification is handled
    Deliver();
    EXPECT_EQ(fx.doc.GetDataSize(), 16000u);
    EXPECT_EQ(fx.display.m_fields[IDC_DATA_MILLISECONDS], "2000");
    EXPECT_EQ(Pins(), 0);
}

TEST_F(Transport, ARecordingClearsTheOldSelectionsReadout) {
    LoadSound();
    // The readouts are planted by hand, so that their being empty at the end can be put down to
    // the recording.
    fx.display.m_panes[ID_INDICATOR_TIME] = "12.500mS";
    fx.display.m_panes[ID_INDICATOR_FREQUENCY] = "80.000Hz";
    ASSERT_TRUE(table.Execute(ID_PCM_RECORD));
    system.m_pDevice->Finish(8000);
    Deliver();
    EXPECT_EQ(fx.display.m_panes[ID_INDICATOR_TIME], "");
    EXPECT_EQ(fx.display.m_panes[ID_INDICATOR_FREQUENCY], "");
}

// An early end is reported when the buffer is not full and no stop was commanded. 2000 of 8000
// bytes give the 0.25 seconds in the message; the same 2000 bytes after a stop command give none.
TEST_F(Transport, AnInputDeviceThatStopsByItselfKeepsThePartAndSaysSo) {
    struct CCase {
        const char* pszName;
        bool bStopCommand;
        std::uint32_t dwBytes;
        const char* pszMessage; // null: none
    };
    const CCase aCases[] = {
        {"the device went away", false, 2000,
         "入力デバイスが 0.25 "
         "秒で停止したため、録音を終了しました。録音できた部分は残してあります。"},
        {"the buffer filled", false, 8000, nullptr},
        {"the stop command", true, 2000, nullptr},
    };
    // The cases share one document. A new recording can start in the next round because the
    // delivery in the previous one closed the device.
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        fx.box.m_aShown.clear();
        ASSERT_TRUE(table.Execute(ID_PCM_RECORD));
        system.m_dwBytesSoFar = c.dwBytes;
        if (c.bStopCommand) {
            ASSERT_TRUE(table.Execute(ID_PCM_STOP));
        } else {
            system.m_pDevice->Finish(c.dwBytes);
        }
        Deliver();
        EXPECT_EQ(fx.doc.GetDataSize(), c.dwBytes);
        // Compares content as well as length: the sound holds just the bytes the fake device
        // recorded, with no unused rest of the block behind them.
        EXPECT_EQ(fx.Data(), Bytes(c.dwBytes, 0x5a));
        EXPECT_EQ(view.m_nTransport, 0);
        EXPECT_FALSE(fx.doc.IsDeviceOpen());
        if (c.pszMessage != nullptr) {
            ASSERT_EQ(fx.box.m_aShown.size(), 1u);
            EXPECT_EQ(fx.box.m_aShown[0].strText, c.pszMessage);
        } else {
            EXPECT_TRUE(fx.box.m_aShown.empty());
        }
    }
}

TEST_F(Transport, PlayingASelectionThatOutgrewTheSoundStopsAtItsEnd) {
    LoadSound(); // 800 frames of 8-bit mono
    // A detail-pane selection of 40 pixels, 20 frames, kept while the window narrows to 10
    // frames and scrolls to its end, frame 790: only 10 of the selected frames are left.
    test::Paint(view);
    test::Drag(view, 40, 0, 300);
    // At two pixels a frame, 20 pixels show 10 frames, so the last scroll position is 800 - 10 =
    // 790.
    window.m_nWidth = 20;
    test::Paint(view);
    view.OnHScroll(SB_RIGHT, 0);
    ASSERT_EQ(view.m_nFirstFrame, 790);
    ASSERT_TRUE(table.Execute(ID_PCM_PLAY));
    // The lock is taken just to learn the block's address; no bytes are read through it.
    std::uint8_t* p = fx.doc.LockData();
    fx.doc.UnlockData();
    EXPECT_EQ(system.m_lastQueued.lpData, p + 790);
    // The selection is still 20 frames long, and 790 + 20 would run past the block. The length is
    // cut to 800 - 790 = 10.
    EXPECT_EQ(system.m_lastQueued.dwBufferLength, 10u);
}

TEST_F(Transport, ARefusedOpenLeavesEveryButtonAsItWasAndNamesTheDevice) {
    LoadSound();
    CState before = State();
    system.FailWith("Open", MMSYSERR_ALLOCATED);
    struct CCase {
        int nCommand;
        const char* pszMessage;
    };
    for (CCase c : {CCase{ID_PCM_RECORD, "録音デバイス「Wave Mapper」を開けませんでした。"},
                    CCase{ID_PCM_PLAY, "再生デバイス「Wave Mapper」を開けませんでした。"}}) {
        SCOPED_TRACE(c.nCommand);
        fx.box.m_aShown.clear();
        // Execute returns true although the open fails: it tells that the command was handled, not
        // that it succeeded.
        ASSERT_TRUE(table.Execute(c.nCommand));
        EXPECT_EQ(view.m_nTransport, 0);
        // A recording that starts empties the document, and an empty document disables play. An
        // unchanged state therefore also shows that the refused recording kept the sound.
        EXPECT_EQ(State(), before);
        EXPECT_FALSE(fx.doc.IsDeviceOpen());
        ASSERT_EQ(fx.box.m_aShown.size(), 1u);
        EXPECT_EQ(fx.box.m_aShown[0].strText, c.pszMessage);
    }
}

TEST_F(Transport, ARefusedOpenOfAChosenDeviceNamesIt) {
    LoadSound();
    system.Names(EWaveKind::Output) = {"Speakers", "Headphones"};
    system.Names(EWaveKind::Input) = {"Line in", "Microphone"};
    // The stored device numbers count from zero, so 1 selects the second name of each list.
    profile.WriteProfileInt("WAV Config", "WavOutDevice", 1);
    profile.WriteProfileInt("WAV Config", "WavInDevice", 1);
    system.FailWith("Open", MMSYSERR_ALLOCATED);
    ASSERT_TRUE(table.Execute(ID_PCM_PLAY));
    ASSERT_TRUE(table.Execute(ID_PCM_RECORD));
    ASSERT_EQ(fx.box.m_aShown.size(), 2u);
    EXPECT_EQ(fx.box.m_aShown[0].strText, "再生デバイス「Headphones」を開けませんでした。");
    EXPECT_EQ(fx.box.m_aShown[1].strText, "録音デバイス「Microphone」を開けませんでした。");
    // A failure after the open (the header) keeps to its own message alone.
    fx.box.m_aShown.clear();
    // Clears the open failure, so that the next recording gets as far as preparing its header.
    system.FailWith("Open", 0);
    system.FailWith("PrepareHeader", MMSYSERR_NODRIVER);
    ASSERT_TRUE(table.Execute(ID_PCM_RECORD));
    ASSERT_EQ(fx.box.m_aShown.size(), 1u);
    EXPECT_EQ(fx.box.m_aShown[0].strText, "No device driver is present.");
}

// Here the device is already open and the block in use when the failure comes, so both must be
// given back: no pin, no open device.
TEST_F(Transport, APreparationWithoutDriverShowsItsMessageAndLeavesNoPin) {
    system.FailWith("PrepareHeader", MMSYSERR_NODRIVER);
    ASSERT_TRUE(table.Execute(ID_PCM_RECORD));
    ASSERT_EQ(fx.box.m_aShown.size(), 1u);
    EXPECT_EQ(fx.box.m_aShown[0].strText, "No device driver is present.");
    EXPECT_EQ(view.m_nTransport, 0);
    EXPECT_EQ(Pins(), 0);
    EXPECT_FALSE(fx.doc.IsDeviceOpen());
}

TEST_F(Transport, ARefusedRecordLengthStartsNothing) {
    LoadSound();
    SetPanel("0", 0, 0, 0);
    ASSERT_TRUE(table.Execute(ID_PCM_RECORD));
    // A refused length is reported through the display's own message box, not through the box that
    // shows device errors.
    EXPECT_EQ(fx.display.m_messageBox.m_aShown.size(), 1u);
    // An empty log shows that the length is checked before any device call, and the 800 bytes
    // below that it is checked before the old sound is dropped.
    EXPECT_TRUE(system.m_aLog.empty());
    EXPECT_EQ(fx.doc.GetDataSize(), 800u);
    EXPECT_EQ(view.m_nTransport, 0);
}

TEST_F(Transport, ASecondRecordOrPlayWhileADeviceHoldsTheBlockDoesNothing) {
    ASSERT_TRUE(table.Execute(ID_PCM_RECORD));
    // A copy of the header, kept to show that the second command did not move the block the device
    // is writing to.
    const WAVEHDR hdr = fx.doc.GetWave().GetWaveHdr();
    std::size_t iCalls = system.m_aLog.size();
    ASSERT_TRUE(table.Execute(ID_PCM_RECORD));
    EXPECT_EQ(system.m_aLog.size(), iCalls);
    EXPECT_EQ(fx.doc.GetWave().GetWaveHdr().lpData, hdr.lpData);
    EXPECT_EQ(Pins(), 1);
    EXPECT_EQ(view.m_nTransport, 1);
    // After the stop and before its notification the device still holds the block.
    ASSERT_TRUE(table.Execute(ID_PCM_STOP));
    // Counted afresh, because the stop itself added to the log.
    iCalls = system.m_aLog.size();
    ASSERT_TRUE(table.Execute(ID_PCM_RECORD));
    EXPECT_EQ(system.m_aLog.size(), iCalls);
    // The view is idle here although the device is not finished, so the view's state alone cannot
    // decide whether a recording may start.
    EXPECT_EQ(view.m_nTransport, 0);
    Deliver();
    EXPECT_EQ(Pins(), 0);
}

TEST_F(Transport, PlayingToTheEndReturnsToIdleAndLeavesTheView) {
    LoadSound();
    test::Paint(view);
    test::Scroll(view, SB_LINERIGHT, 7);
    ASSERT_EQ(view.m_nFirstFrame, 7);
    ASSERT_TRUE(table.Execute(ID_PCM_PLAY));
    EXPECT_EQ(fx.doc.GetWave().GetWaveHdr().dwBufferLength, 800u); // no selection: everything
    system.m_pDevice->Finish(800);
    int nInvalidated = window.m_nInvalidations;
    Deliver();
    EXPECT_EQ(view.m_nTransport, 0);
    EXPECT_EQ(view.m_nFirstFrame, 7);
    // Playing changes no sample, so its end requests no repaint, unlike the end of a recording.
    EXPECT_EQ(window.m_nInvalidations, nInvalidated);
    EXPECT_FALSE(fx.doc.IsDeviceOpen());
    EXPECT_EQ(Pins(), 0);
}

TEST_F(Transport, StopWhilePlayingResetsAndTheNotificationCloses) {
    LoadSound();
    ASSERT_TRUE(table.Execute(ID_PCM_PLAY));
    ASSERT_TRUE(table.Execute(ID_PCM_STOP));
    EXPECT_EQ(view.m_nTransport, 0);
    // Playing is ended with a reset, where recording uses a stop; in both cases the device stays
    // open until the notification is handled.
    EXPECT_EQ(system.m_aLog.back(), "Reset");
    EXPECT_TRUE(fx.doc.IsDeviceOpen());
    Deliver();
    EXPECT_FALSE(fx.doc.IsDeviceOpen());
    EXPECT_EQ(Pins(), 0);
}

TEST_F(Transport, OpeningAFileDuringARecordingLeavesTheViewIdleOnceTheNotificationComes) {
    SetPanel("60", 0, 0, 0);
    ASSERT_TRUE(table.Execute(ID_PCM_RECORD));
    system.m_dwBytesSoFar = 300;
    // Nothing in the test finishes or stops the device, yet a message is waiting afterwards:
    // opening the file is what ends the recording. Its 300 bytes arrive late and must not replace
    // the new sound.
    LoadSound();
    EXPECT_EQ(fx.doc.GetDataSize(), 800u);
    Deliver();
    EXPECT_EQ(fx.doc.GetDataSize(), 800u); // the opened sound stays
    EXPECT_EQ(view.m_nTransport, 0);
    EXPECT_EQ(Pins(), 0);
}

// The XOR rectangles that invert column x of a pane or lane from top to bottom.
test::CDrawCall Column(int x, const CRect& rc) {
    // The rectangle reaches one unit beyond the column on all sides: for x = 7 it runs from 6 to
    // 9.
    return {test::CDrawCall::EKind::Xor, CRect{x - 1, rc.nTop - 1, x + 2, rc.nBottom + 1}, CPen{},
            0};
}

// Compares kind and rectangle in drawing order and ignores the pen and the last value of a call.
// The sizes are checked first because the loop indexes both lists by the length of one.
bool SameXor(const std::vector<test::CDrawCall>& aGot, const std::vector<test::CDrawCall>& aWant) {
    if (aGot.size() != aWant.size()) {
        return false;
    }
    for (std::size_t i = 0; i < aGot.size(); ++i) {
        if (aGot[i].eKind != aWant[i].eKind || !(aGot[i].rc == aWant[i].rc)) {
            return false;
        }
    }
    return true;
}

TEST_F(Transport, PlayMovesThePositionLineAndTheTimeUntilTheEnd) {
    // 8000 frames of 8-bit mono at 8000 Hz on a 640-pixel view: 13 frames a column.
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, Bytes(8000, 0x40))));
    std::vector<test::CDrawCall> aPaint;
    test::CRecordingDC dc(aPaint);
    view.OnDraw(dc);
    // 8000 / 640 is 12.5, rounded up so that the whole sound fits the overview.
    ASSERT_EQ(view.m_nFramesPerColumn, 13u);
    const CRect ov = view.m_rcOverview;
    const CRect de = view.m_rcDetail;
    ASSERT_TRUE(table.Execute(ID_PCM_PLAY));
    EXPECT_EQ(window.m_nTimerMs, 33);
    // At frame 0: column 0 of the overview and of the detail pane.
    EXPECT_TRUE(SameXor(window.m_aOutside, {Column(0, ov), Column(0, de)}));
    EXPECT_EQ(fx.display.m_panes[ID_SEPARATOR], "再生中 0.000 秒");
    // Frame 100 is heard: overview column 100 / 13 = 7, detail x = 200; the old line goes.
    window.m_aOutside.clear();
    system.m_dwPosition = 100;
    view.OnTimer();
    // Drawing the same XOR rectangle twice restores the pixels, so a move first repeats the old
    // columns and then draws the new ones. The detail pane has two pixels a frame, hence 200 for
    // frame 100; the time is 100 / 8000 = 0.0125, shown as 0.013.
    EXPECT_TRUE(
        SameXor(window.m_aOutside, {Column(0, ov), Column(0, de), Column(7, ov), Column(200, de)}));
    EXPECT_EQ(fx.display.m_panes[ID_SEPARATOR], "再生中 0.013 秒");
    // Frame 4000 lies beyond the detail pane (320 frames): the overview alone, column 307.
    window.m_aOutside.clear();
    system.m_dwPosition = 4000;
    view.OnTimer();
    // Both old columns are erased, but 4000 / 13 = 307 is drawn in the overview alone, so the next
    // erasure must not touch the detail pane.
    EXPECT_TRUE(SameXor(window.m_aOutside, {Column(7, ov), Column(200, de), Column(307, ov)}));
    EXPECT_EQ(fx.display.m_panes[ID_SEPARATOR], "再生中 0.500 秒");
    // A position that has not moved draws nothing.
    window.m_aOutside.clear();
    view.OnTimer();
    EXPECT_TRUE(window.m_aOutside.empty());
    // A paint draws the line again over its fresh pixels.
    aPaint.clear();
    view.OnDraw(dc);
    ASSERT_FALSE(aPaint.empty());
    // The line has to be the last call of the paint; anything drawn after it could cover it and
    // upset the next XOR.
    EXPECT_EQ(aPaint.back().rc, Column(307, ov).rc);
    // The end removes the line, the timer and the time.
    system.m_pDevice->Finish(8000);
    window.m_aOutside.clear();
    Deliver();
    EXPECT_TRUE(SameXor(window.m_aOutside, {Column(307, ov)}));
    EXPECT_EQ(window.m_nTimerMs, 0);
    EXPECT_EQ(fx.display.m_panes[ID_SEPARATOR], "ﾍﾙﾌﾟを表示するには [F1] を押してください。");
    window.m_aOutside.clear();
    // A timer tick that comes after the end must not bring the line back.
    view.OnTimer();
    EXPECT_TRUE(window.m_aOutside.empty());
}

TEST_F(Transport, StopRemovesTheLineAtOnceAndPlayingASelectionCountsFromItsStart) {
    ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, Bytes(8000, 0x40))));
    std::vector<test::CDrawCall> aPaint;
    test::CRecordingDC dc(aPaint);
    view.OnDraw(dc);
    const CRect ov = view.m_rcOverview;
    // Overview columns 100 to 150: frames 1300 to 1950.
    view.OnLButtonDown(100, 40);
    view.OnMouseMove(150, 40);
    view.OnLButtonUp(150, 40);
    window.m_aOutside.clear();
    ASSERT_TRUE(table.Execute(ID_PCM_PLAY));
    system.m_dwPosition = 130; // frame 1430, column 110
    // Drops the line drawn at the start of playing, so that the check below sees a single move.
    window.m_aOutside.clear();
    view.OnTimer();
    // The device counts from where playing began: 1300 + 130 = 1430, and 1430 / 13 = 110. The time
    // leaves the start out: 130 / 8000 is shown as 0.016. The detail pane shows the first 320
    // frames, so it gets no line.
    EXPECT_TRUE(SameXor(window.m_aOutside, {Column(100, ov), Column(110, ov)}));
    EXPECT_EQ(fx.display.m_panes[ID_SEPARATOR], "再生中 0.016 秒");
    window.m_aOutside.clear();
    ASSERT_TRUE(table.Execute(ID_PCM_STOP));
    // Checked before the delivery: the line and the timer go with the command and do not wait for
    // the device.
    EXPECT_TRUE(SameXor(window.m_aOutside, {Column(110, ov)}));
    EXPECT_EQ(window.m_nTimerMs, 0);
    Deliver();
}

TEST_F(Transport, RecordingShowsTheTimeRecordedWithoutALine) {
    SetPanel("1", 0, 0, 0); // 8000 Hz mono 8-bit
    ASSERT_TRUE(table.Execute(ID_PCM_RECORD));
    // With 8-bit mono a frame is one byte, so 2000 is a quarter of a second by either measure; the
    // pane shows one decimal, 0.2.
    system.m_dwPosition = 2000;
    window.m_aOutside.clear();
    view.OnTimer();
    EXPECT_EQ(fx.display.m_panes[ID_SEPARATOR], "録音中 0.2 秒");
    EXPECT_TRUE(window.m_aOutside.empty());
    ASSERT_TRUE(table.Execute(ID_PCM_STOP));
    EXPECT_EQ(window.m_nTimerMs, 0);
    EXPECT_EQ(fx.display.m_panes[ID_SEPARATOR], "ﾍﾙﾌﾟを表示するには [F1] を押してください。");
    Deliver();
}

} // namespace
} // namespace mirelo
