// The editor while a long sound is read: the window is there with the sound's start, the
// commands that need the whole sound wait for it, and a read that fails leaves the caption and
// the recent files as a refused open does.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <filesystem>

#include "app/EditorFixture.h"
#include "res/CommandIds.h"
#include "support/LoadGate.h"

namespace mirelo {
namespace {

using test::CEditorFixture;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// 41943040 bytes, well beyond the 24 MiB at which the gates below are set, so a held read still
// has 16 MiB to go.
constexpr std::size_t kBigBytes = 40 * kMiB;

TEST(LoadWidget, CommandsThatNeedTheWholeSoundWaitForIt) {
    CEditorFixture f;
    const std::string strPath =
        f.MakeWav("long.wav", 2, 44100, 16, test::PatternBytes(kBigBytes, 21));
    test::CLoadGate gate(24 * kMiB);
    CMireloDoc& doc = f.m_app.GetDocument();
    // The gate has to be in place before Start(), which opens the file given to it and so begins
    // the read.
    doc.SetLoadGate(gate.Gate());
    ASSERT_TRUE(f.Start({strPath}));
    ASSERT_TRUE(gate.WaitUntilReady(doc));
    ASSERT_TRUE(doc.IsLoading());
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - long.wav");
    const int aWhole[] = {ID_FILE_SAVE,      ID_FILE_SAVE_AS, ID_EFFECT_REVERSE, ID_EFFECT_ECHO,
                          ID_EFFECT_TREMOLO, ID_PCM_RECORD,   ID_PCM_PLAY,       ID_EDIT_UNDO,
                          ID_EDIT_DELETE,    ID_FILE_PRINT,   ID_EDIT_COPY,      ID_EDIT_PASTE};
    for (int nID : aWhole) {
        EXPECT_FALSE(f.Enabled(nID)) << nID;
        // Execute() is tried as well as the enabled state, since a shortcut could otherwise reach
        // a command whose button is grey.
        EXPECT_FALSE(f.m_app.GetCommands().Execute(nID)) << "the keys are refused too: " << nID;
    }
    for (int nID : {ID_FILE_NEW, ID_FILE_OPEN, ID_APP_EXIT, ID_APP_ABOUT}) {
        EXPECT_TRUE(f.Enabled(nID)) << nID;
    }
    // The file enters the recent list when its read has finished, not when it is opened, so the
    // list is still empty here.
    EXPECT_EQ(f.m_app.GetRecentFiles().GetSize(), 0);

    gate.Open();
    ASSERT_TRUE(QTest::qWaitFor([&doc] { return !doc.IsLoading(); }, 60000));
    // The same document now allows these commands, which shows that the loading alone held them
    // back.
    for (int nID : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_EFFECT_REVERSE, ID_EFFECT_ECHO}) {
        EXPECT_TRUE(f.Enabled(nID)) << nID;
    }
    ASSERT_EQ(f.m_app.GetRecentFiles().GetSize(), 1);
    EXPECT_EQ(f.m_app.GetRecentFiles()[0], strPath);
}

TEST(LoadWidget, AReadThatFailsLeavesCaptionAndRecentFilesAsBefore) {
    CEditorFixture f;
    const std::string strSmall = f.MakeWav("small.wav", 1, 8000, 8, test::PatternBytes(8000, 2));
    // A small sound is loaded first, so that the failed read has a caption, a format and a recent
    // file to return to.
    ASSERT_TRUE(f.Start({strSmall}));
    const std::string strBig = f.MakeWav("big.wav", 2, 44100, 16, test::PatternBytes(kBigBytes, 3));
    CMireloDoc& doc = f.m_app.GetDocument();
    test::CLoadGate gate(24 * kMiB);
    // Set after the small file was opened, so the gate concerns the big one.
    doc.SetLoadGate(gate.Gate());
    ASSERT_TRUE(f.m_app.OpenDocumentFile(strBig));
    ASSERT_TRUE(gate.WaitUntilReady(doc));
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - big.wav");
    // The order matters. The open has already accepted a 40 MiB file, and the read is held at 24
    // MiB. Cutting the data to 30 MiB now lets the read go on past the gate and then run out 10
    // MiB early.
    std::filesystem::resize_file(strBig, 44 + 30 * kMiB);
    std::string strMessage;
    test::WhenModal([&strMessage](QWidget* p) {
        auto* pBox = qobject_cast<QMessageBox*>(p);
        ASSERT_NE(pBox, nullptr);
        strMessage = pBox->text().toStdString();
        pBox->button(QMessageBox::Ok)->click();
    });
    gate.Open();
    ASSERT_TRUE(QTest::qWaitFor([&doc] { return !doc.IsLoading(); }, 60000));
    // The end of loading and the message are waited for separately, as the one does not imply that
    // the other has been handled.
    ASSERT_TRUE(QTest::qWaitFor([&strMessage] { return !strMessage.empty(); }, 60000));
    EXPECT_EQ(strMessage,
              strBig + " のデータを最後まで読み込めません。ファイルが壊れている可能性があります。");
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - small.wav");
    ASSERT_EQ(f.m_app.GetRecentFiles().GetSize(), 1);
    EXPECT_EQ(f.m_app.GetRecentFiles()[0], strSmall);
    // The panel had to go back as well: the big file has 44100 Hz, the small one 8000 Hz.
    EXPECT_EQ(f.Field(IDC_FORMAT_RATE), "8000 Hz");
    EXPECT_TRUE(f.Enabled(ID_FILE_SAVE));
}

} // namespace
} // namespace mirelo
