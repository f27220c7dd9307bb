// Cut, copy and paste in the editor's window: the entries of the edit menu and the toolbar,
// the keys that run them, and the clipboard of the desktop (the toolkit's, in this process)
// holding the WAV file that another program reads.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QToolBar>

#include "platform/qt/QtClipboard.h"
#include "res/CommandIds.h"
#include "tests/app/EditorFixture.h"
#include "view/ViewActions.h"

namespace mirelo::test {
namespace {

Bytes Sound(CEditorFixture& f) {
    CMireloDoc& doc = f.m_app.GetDocument();
    std::uint8_t* p = doc.LockData();
    Bytes b(p, p + doc.GetDataSize());
    doc.UnlockData();
    return b;
}

Bytes Offered(const char* pszType) {
    const QMimeData* pMime = QGuiApplication::clipboard()->mimeData();
    if (pMime == nullptr || !pMime->hasFormat(QString::fromLatin1(pszType))) {
        return {};
    }
    const QByteArray data = pMime->data(QString::fromLatin1(pszType));
    return Bytes(data.begin(), data.end());
}

TEST(ClipboardWidget, TheEditMenuAndTheToolbarHoldTheThreeCommands) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    QMenuBar* pBar = f.m_window.menuBar();
    ASSERT_NE(pBar, nullptr);
    QMenu* pEdit = nullptr;
    for (QAction* pAction : pBar->actions()) {
        if (pAction->menu() != nullptr && pAction->text().startsWith(QStringLiteral("編集"))) {
            pEdit = pAction->menu();
        }
    }
    ASSERT_NE(pEdit, nullptr);
    std::vector<std::string> aEntries;
    for (QAction* pAction : pEdit->actions()) {
        aEntries.push_back(pAction->isSeparator() ? "-" : pAction->text().toStdString());
    }
    // The keys are shown beside the texts as the toolkit writes them.
    const std::vector<std::string> aExpected = {
        "元に戻す(&U)\tCtrl+Z", "やり直し(&R)\tCtrl+Y", "-",
        "切り取り(&T)\tCtrl+X", "ｺﾋﾟｰ(&C)\tCtrl+C",     "貼り付け(&P)\tCtrl+V",
        "削除(&D)\tDel",
    };
    EXPECT_EQ(aEntries, aExpected);

    auto* pToolbar = f.m_window.findChild<QToolBar*>();
    ASSERT_NE(pToolbar, nullptr);
    const QList<QAction*> buttons = pToolbar->actions();
    const qsizetype nRedo = buttons.indexOf(f.m_window.GetAction(ID_EDIT_REDO));
    ASSERT_GE(nRedo, 0);
    ASSERT_GT(buttons.size(), nRedo + 5);
    // A group of their own behind Undo and Redo, each with a picture.
    EXPECT_TRUE(buttons[nRedo + 1]->isSeparator());
    EXPECT_EQ(buttons[nRedo + 2], f.m_window.GetAction(ID_EDIT_CUT));
    EXPECT_EQ(buttons[nRedo + 3], f.m_window.GetAction(ID_EDIT_COPY));
    EXPECT_EQ(buttons[nRedo + 4], f.m_window.GetAction(ID_EDIT_PASTE));
    EXPECT_TRUE(buttons[nRedo + 5]->isSeparator());
    EXPECT_EQ(buttons[nRedo + 6], f.m_window.GetAction(ID_PCM_RECORD));
    for (int nID : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) {
        QAction* pAction = f.m_window.GetAction(nID);
        EXPECT_FALSE(pAction->icon().pixmap(16, 15).isNull()) << nID;
        EXPECT_FALSE(f.Enabled(nID)) << "no clipboard, no sound: " << nID;
    }
}

TEST(ClipboardWidget, TheKeysCutCopyAndPasteThroughTheDesktopsClipboard) {
    CEditorFixture f;
    CQtClipboard clipboard;
    f.m_app.GetView().AttachClipboard(&clipboard);
    ASSERT_TRUE(f.Start());
    Bytes original;
    for (int i = 0; i < 2000; ++i) {
        original.push_back(static_cast<std::uint8_t>(i * 7 + i / 256));
    }
    ASSERT_TRUE(f.m_app.OpenDocumentFile(f.MakeWav("keys.wav", 1, 8000, 8, original)));
    f.Idle();
    CMireloView& view = f.m_app.GetView();
    const int nYDetail = (view.m_rcDetail.nTop + view.m_rcDetail.nBottom) / 2;

    // Each key of a pair offers the selection under both types, and changes the sound as its
    // command does.
    struct CKey {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool bCut;
    } aKeys[] = {
        {Qt::Key_C, Qt::ControlModifier, false},
        {Qt::Key_Insert, Qt::ControlModifier, false},
        {Qt::Key_X, Qt::ControlModifier, true},
        {Qt::Key_Delete, Qt::ShiftModifier, true},
    };
    for (const CKey& k : aKeys) {
        SCOPED_TRACE(QKeySequence(static_cast<int>(k.key) | static_cast<int>(k.mods))
                         .toString()
                         .toStdString());
        QGuiApplication::clipboard()->clear();
        Drag(view, 100, 160, nYDetail);
        const std::uint32_t dwStart = view.GetSelectionStart();
        const std::uint32_t dwLength = view.GetSelectionLength();
        ASSERT_GT(dwLength, 0u);
        const Bytes before = Sound(f);
        f.Activate();
        QTest::keyClick(&f.m_window, k.key, k.mods);
        f.Idle();
        const Bytes part(before.begin() + dwStart, before.begin() + dwStart + dwLength);
        EXPECT_EQ(Offered("audio/wav"), SavedWave(1, 8000, 8, part));
        EXPECT_EQ(Offered("audio/x-wav"), SavedWave(1, 8000, 8, part));
        Bytes after = before;
        if (k.bCut) {
            after.erase(after.begin() + dwStart, after.begin() + dwStart + dwLength);
        }
        EXPECT_EQ(Sound(f), after);
        EXPECT_TRUE(f.Enabled(ID_EDIT_PASTE));
    }

    // Another program's sound, offered as audio/x-wav alone: Ctrl+V and Shift+Insert put it at
    // frame 0 (nobody set a cursor), then in place of a selection; Ctrl+Z takes each back.
    const Bytes theirs = {1, 2, 3, 4, 5};
    for (Qt::Key key : {Qt::Key_V, Qt::Key_Insert}) {
        auto* pMime = new QMimeData;
        pMime->setData(QStringLiteral("audio/x-wav"), [&] {
            const Bytes wave = PcmWave(1, 8000, 8, theirs);
            return QByteArray(reinterpret_cast<const char*>(wave.data()),
                              static_cast<qsizetype>(wave.size()));
        }());
        QGuiApplication::clipboard()->setMimeData(pMime);
        const Qt::KeyboardModifiers mods =
            key == Qt::Key_V ? Qt::ControlModifier : Qt::ShiftModifier;
        const Bytes before = Sound(f);
        f.Activate();
        ASSERT_TRUE(f.Enabled(ID_EDIT_PASTE));
        QTest::keyClick(&f.m_window, key, mods);
        f.Idle();
        Bytes expected = theirs;
        expected.insert(expected.end(), before.begin(), before.end());
        EXPECT_EQ(Sound(f), expected);
        Drag(view, 100, 160, nYDetail);
        const std::uint32_t dwStart = view.GetSelectionStart();
        const std::uint32_t dwLength = view.GetSelectionLength();
        QTest::keyClick(&f.m_window, key, mods);
        f.Idle();
        Bytes replaced = expected;
        replaced.erase(replaced.begin() + dwStart, replaced.begin() + dwStart + dwLength);
        replaced.insert(replaced.begin() + dwStart, theirs.begin(), theirs.end());
        EXPECT_EQ(Sound(f), replaced);
        QTest::keyClick(&f.m_window, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&f.m_window, Qt::Key_Z, Qt::ControlModifier);
        f.Idle();
        EXPECT_EQ(Sound(f), before);
    }
    EXPECT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - keys.wav *");
    // The entry follows the clipboard: emptied by another program, there is nothing to paste;
    // text alone is no sound.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(f.Enabled(ID_EDIT_PASTE));
    QGuiApplication::clipboard()->setText(QStringLiteral("RIFF"));
    EXPECT_FALSE(f.Enabled(ID_EDIT_PASTE));
    clipboard.SetWave(PcmWave(1, 8000, 8, theirs));
    EXPECT_TRUE(f.Enabled(ID_EDIT_PASTE));
}

} // namespace
} // namespace mirelo::test
