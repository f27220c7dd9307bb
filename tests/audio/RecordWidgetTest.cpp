// The editor on the offscreen platform records through the private sound server of ./test:
// record, wait, stop, and the panel shows what was recorded.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/EditorFixture.h"
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ByteOrder.h"
#include "platform/StreamedWave.h"
#include "platform/portaudio/PaWaveSystem.h"
#include "res/CommandIds.h"
#include "support/FakeWaveSystem.h"

// The sound libraries' plugins are unloaded before the process ends; see RealDeviceTest.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace mirelo {
namespace {

TEST(RecordWidget, RecordThenStopShowsTheRecordingOnThePanel) {
    if (std::getenv("MIRELO_SOUND_DIR") == nullptr) {
        GTEST_SKIP() << "no private sound server: ./test starts one with scripts/sound-server";
    }
    CPaWaveSystem system; // outlives the editor, whose document holds the device
    test::CEditorFixture f(system);
    ASSERT_TRUE(f.Start());
    // A sound with an undoable edit first, so that the recording visibly ends both.
    ASSERT_TRUE(f.m_app.OpenDocumentFile(f.MakeWav("a.wav", 1, 8000, 8, test::Bytes(8000, 0x80))));
    f.m_app.GetDocument().DeleteRange(0, 100);
    f.Idle();
    ASSERT_TRUE(f.Enabled(ID_EDIT_UNDO));
    CMireloView& view = f.m_app.GetView();
    f.ScrollBar()->triggerAction(QScrollBar::SliderPageStepAdd);
    ASSERT_NE(view.m_nFirstFrame, 0);

    // The panel's defaults: 60 seconds, 22050 Hz, mono, 16 bits.
    f.m_window.GetAction(ID_PCM_RECORD)->trigger();
    EXPECT_EQ(view.m_nTransport, 1);
    f.Idle();
    EXPECT_TRUE(f.m_window.GetAction(ID_PCM_RECORD)->isChecked());
    EXPECT_FALSE(f.Enabled(ID_PCM_PLAY));
    EXPECT_TRUE(f.Enabled(ID_PCM_STOP));
    QTest::qWait(1000);
    f.m_window.GetAction(ID_PCM_STOP)->trigger();
    EXPECT_EQ(view.m_nTransport, 0);
    CMireloDoc& doc = f.m_app.GetDocument();
    // The stopped recording completes when its notification reaches the view.
    for (int i = 0; i < 100 && doc.IsDeviceOpen(); ++i) {
        QTest::qWait(50);
    }
    ASSERT_FALSE(doc.IsDeviceOpen());
    std::uint32_t dwBytes = doc.GetDataSize();
    EXPECT_GT(dwBytes, 22050u * 2 / 2);
    EXPECT_LT(dwBytes, 22050u * 2 * 3);
    EXPECT_EQ(dwBytes % 2, 0u);
    EXPECT_EQ(f.Field(IDC_DATA_BYTES), std::to_string(dwBytes));
    EXPECT_EQ(f.Field(IDC_DATA_MILLISECONDS), std::to_string(dwBytes * 1000ull / 44100));
    EXPECT_EQ(f.Field(IDC_FORMAT_CHANNELS), "Mono");
    EXPECT_EQ(f.Field(IDC_FORMAT_BITS), "16 Bits");
    EXPECT_EQ(f.Field(IDC_FORMAT_RATE), "22050 Hz");
    EXPECT_TRUE(f.Enabled(ID_EDIT_UNDO)) << "the recording is undone like any change";
    EXPECT_TRUE(f.Enabled(ID_PCM_PLAY));
    EXPECT_FALSE(f.Enabled(ID_PCM_STOP));
    EXPECT_EQ(view.m_nFirstFrame, 0);
    EXPECT_EQ(f.ScrollBar()->value(), 0);
    EXPECT_EQ(view.m_nSelPane, 0);
}

// While the window records, the take in progress grows in the editor's claimed state folder,
// its header valid at every look; the take adopted, the file goes.
TEST(RecordWidget, TheTakeInProgressGrowsInTheStateFolderWhileTheWindowRecords) {
    if (std::getenv("MIRELO_SOUND_DIR") == nullptr) {
        GTEST_SKIP() << "no private sound server: ./test starts one with scripts/sound-server";
    }
    CPaWaveSystem system;
    test::CEditorFixture f(system);
    ASSERT_TRUE(f.Start());
    auto takePath = [&] {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(f.m_dir.File("state"), ec)) {
            if (std::filesystem::exists(entry.path() / kRecordingName, ec)) {
                return (entry.path() / kRecordingName).string();
            }
        }
        return std::string();
    };
    // The panel's defaults: 22050 Hz, mono, 16 bits.
    const std::uint32_t dwBytesPerSecond = 22050 * 2;
    f.m_window.GetAction(ID_PCM_RECORD)->trigger();
    ASSERT_EQ(f.m_app.GetView().m_nTransport, 1);
    const std::string strTake = takePath();
    ASSERT_FALSE(strTake.empty());
    std::set<std::uint32_t> sizes;
    for (int i = 0; i < 200 && (sizes.size() < 3 || *sizes.rbegin() < dwBytesPerSecond); ++i) {
        QTest::qWait(50);
        const test::Bytes file = test::ReadFile(strTake);
        ASSERT_GE(file.size(), 44u);
        const std::uint32_t dwData = ReadLe32(file.data() + 40);
        // The sizes name data that is there, in whole frames.
        EXPECT_EQ(ReadLe32(file.data() + 4), 36 + dwData);
        EXPECT_GE(file.size(), 44 + dwData);
        EXPECT_EQ(dwData % 2, 0u);
        if (dwData != 0) {
            sizes.insert(dwData);
        }
    }
    EXPECT_GE(sizes.size(), 3u);
    EXPECT_GE(*sizes.rbegin(), dwBytesPerSecond);
    f.Idle();
    ASSERT_TRUE(f.Enabled(ID_PCM_STOP));
    f.m_window.GetAction(ID_PCM_STOP)->trigger();
    CMireloDoc& doc = f.m_app.GetDocument();
    for (int i = 0; i < 100 && doc.IsDeviceOpen(); ++i) {
        QTest::qWait(50);
    }
    ASSERT_FALSE(doc.IsDeviceOpen());
    EXPECT_GE(doc.GetDataSize(), *sizes.rbegin());
    EXPECT_FALSE(std::filesystem::exists(strTake));
}

TEST(RecordWidget, NewDuringARecordingEndsItAndAsksToSaveIt) {
    test::CFakeWaveSystem system;
    test::CEditorFixture f(system);
    ASSERT_TRUE(f.Start());
    f.m_window.GetAction(ID_PCM_RECORD)->trigger();
    ASSERT_EQ(f.m_app.GetView().m_nTransport, 1);
    system.m_dwBytesSoFar = 4410;
    std::string strAsked;
    test::WhenModal([&](QWidget* pModal) {
        auto* pBox = qobject_cast<QMessageBox*>(pModal);
        ASSERT_NE(pBox, nullptr);
        strAsked = pBox->text().toStdString();
        pBox->button(QMessageBox::No)->click();
    });
    f.m_window.GetAction(ID_FILE_NEW)->trigger();
    f.Idle();
    EXPECT_EQ(strAsked, "無題のﾌｧｲﾙ への変更を保存しますか？");
    EXPECT_FALSE(f.m_app.GetDocument().IsDeviceOpen());
    EXPECT_EQ(f.m_app.GetDocument().GetDataSize(), 4410u); // New keeps the sound
    EXPECT_EQ(f.Field(IDC_DATA_BYTES), "4410");
    EXPECT_EQ(f.m_app.GetView().m_nTransport, 0); // once the notification has come
    EXPECT_FALSE(f.m_app.GetDocument().IsModified());
}

// A take never replaces the open file by a habit keystroke: after a recording the document is
// untitled, Ctrl+S asks for a name, and Undo brings back the file's sound, path and title.
TEST(RecordWidget, ARecordingLeavesTheDocumentUntitledAndUndoBringsTheFileBack) {
    test::CFakeWaveSystem system;
    test::CEditorFixture f(system);
    ASSERT_TRUE(f.Start());
    const test::Bytes original(8000, 0x33);
    const std::string strPath = f.MakeWav("victim.wav", 1, 8000, 8, original);
    ASSERT_TRUE(f.m_app.OpenDocumentFile(strPath));
    const test::Bytes fileBefore = test::ReadFile(strPath);
    CMireloDoc& doc = f.m_app.GetDocument();
    f.m_window.GetAction(ID_PCM_RECORD)->trigger();
    // A take shorter than the record length says the input stopped by itself.
    test::WhenModal([](QWidget* pModal) { qobject_cast<QMessageBox*>(pModal)->accept(); });
    system.m_pDevice->Finish(4410);
    for (int i = 0; i < 200 && doc.IsDeviceOpen(); ++i) {
        QTest::qWait(10);
    }
    ASSERT_FALSE(doc.IsDeviceOpen());
    f.Idle();
    EXPECT_EQ(doc.GetDataSize(), 4410u);
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - 無題のﾌｧｲﾙ *");

    std::string strDialog;
    test::WhenModal([&](QWidget* pModal) {
        strDialog = pModal->objectName().toStdString();
        qobject_cast<QDialog*>(pModal)->reject();
    });
    f.Activate();
    QTest::keyClick(&f.m_window, Qt::Key_S, Qt::ControlModifier);
    f.Idle();
    EXPECT_EQ(strDialog, "saveDialog") << "Ctrl+S asks for a name";
    EXPECT_EQ(test::ReadFile(strPath), fileBefore) << "the file is untouched";

    f.Activate();
    QTest::keyClick(&f.m_window, Qt::Key_Z, Qt::ControlModifier);
    f.Idle();
    EXPECT_EQ(doc.GetPathName(), strPath);
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - victim.wav")
        << "back at the saved state: no mark";
    EXPECT_FALSE(doc.IsModified());
    std::uint8_t* p = doc.LockData();
    EXPECT_EQ(test::Bytes(p, p + doc.GetDataSize()), original);
    doc.UnlockData();
    EXPECT_EQ(f.Field(IDC_FORMAT_RATE), "8000 Hz");

    // Redo takes the recording again, untitled.
    QTest::keyClick(&f.m_window, Qt::Key_Y, Qt::ControlModifier);
    f.Idle();
    EXPECT_EQ(doc.GetDataSize(), 4410u);
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - 無題のﾌｧｲﾙ *");
}

TEST(DeviceDialogWidget, ListsTheDevicesAndSavesTheChoices) {
    test::CFakeWaveSystem system;
    system.Names(EWaveKind::Input) = {"mic"};
    system.Names(EWaveKind::Output) = {"speakers", "headphones"};
    test::CEditorFixture f(system);
    ASSERT_TRUE(f.Start());
    struct CCase {
        int nOutChoice; // -1: type a text that names no entry
        int nExpectedOut;
        int nShownBefore; // the output entry chosen when the dialog opens
    };
    f.m_profile.WriteProfileInt("WAV Config", "WavOutDevice", 0);
    for (const CCase& c : {CCase{1, 1, 0}, CCase{-1, 1, 1}, CCase{2, -1, 1}}) {
        SCOPED_TRACE(c.nOutChoice);
        std::vector<std::string> aInputs;
        int nShownOut = -2;
        test::WhenModal([&](QWidget* pModal) {
            auto* pIn = pModal->findChild<QComboBox*>("467");
            auto* pOut = pModal->findChild<QComboBox*>("468");
            ASSERT_NE(pIn, nullptr);
            ASSERT_NE(pOut, nullptr);
            for (int i = 0; i < pIn->count(); ++i) {
                aInputs.push_back(pIn->itemText(i).toStdString());
            }
            nShownOut = pOut->currentIndex();
            if (c.nOutChoice >= 0) {
                pOut->setCurrentIndex(c.nOutChoice);
            } else {
                pOut->setEditText("typed");
            }
            pModal->findChild<QPushButton*>("1")->click();
        });
        f.m_window.GetAction(ID_PCM_DEVICE)->trigger();
        f.Idle();
        EXPECT_EQ(aInputs, (std::vector<std::string>{"mic", "Wave Mapper"}));
        EXPECT_EQ(nShownOut, c.nShownBefore);
        EXPECT_EQ(f.m_profile.GetProfileInt("WAV Config", "WavOutDevice", -99), c.nExpectedOut);
        EXPECT_EQ(f.m_profile.GetProfileInt("WAV Config", "WavInDevice", -99), -1);
        f.Activate();
    }
}

} // namespace
} // namespace mirelo
