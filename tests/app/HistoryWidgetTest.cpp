// Undo and Redo as the user meets them in the editor: the keys, the toolbar, the modified mark
// in the title bar, no save question once undo has returned to the saved state, and the
// start-up question about what a killed editor left unsaved.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include "platform/StreamedWave.h"
#include "res/CommandIds.h"
#include "support/DocFixture.h"
#include "support/Subprocess.h"
#include "tests/app/EditorFixture.h"

namespace mirelo::test {
namespace {

namespace fs = std::filesystem;

// Answers the message boxes that come one after another, in turn, noting each one's text. The
// boxes may share an address, so each is marked once answered.
class CAnswersInTurn {
public:
    explicit CAnswersInTurn(std::vector<QMessageBox::StandardButton> aAnswers)
        : m_aAnswers(std::move(aAnswers)) {
        auto* pTimer = new QTimer(&m_scope);
        QObject::connect(pTimer, &QTimer::timeout, [this] {
            auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (pBox == nullptr || !pBox->isVisible() || pBox->property("answered").toBool() ||
                m_aAsked.size() >= m_aAnswers.size()) {
                return;
            }
            pBox->setProperty("answered", true);
            m_aAsked.push_back(pBox->text().toStdString());
            pBox->button(m_aAnswers[m_aAsked.size() - 1])->click();
        });
        pTimer->start(10);
    }
    const std::vector<std::string>& Asked() const { return m_aAsked; }

private:
    std::vector<QMessageBox::StandardButton> m_aAnswers;
    std::vector<std::string> m_aAsked;
    QObject m_scope;
};

std::string Title(CEditorFixture& f) {
    f.Idle();
    return f.m_window.windowTitle().toStdString();
}

Bytes Sound(CEditorFixture& f) {
    CMireloDoc& doc = f.m_app.GetDocument();
    std::uint8_t* p = doc.LockData();
    Bytes b(p, p + doc.GetDataSize());
    doc.UnlockData();
    return b;
}

TEST(HistoryWidget, KeysToolbarAndTheModifiedMark) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    Bytes original;
    for (int i = 0; i < 400; ++i) {
        original.push_back(static_cast<std::uint8_t>(i * 7));
    }
    ASSERT_TRUE(f.m_app.OpenDocumentFile(f.MakeWav("keys.wav", 1, 8000, 8, original)));
    EXPECT_EQ(Title(f), "Mirelo - keys.wav");
    EXPECT_FALSE(f.Enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(f.Enabled(ID_EDIT_REDO));
    // Both commands are on the toolbar.
    auto* pBar = f.m_window.findChild<QToolBar*>();
    ASSERT_NE(pBar, nullptr);
    EXPECT_TRUE(pBar->actions().contains(f.m_window.GetAction(ID_EDIT_UNDO)));
    EXPECT_TRUE(pBar->actions().contains(f.m_window.GetAction(ID_EDIT_REDO)));

    CMireloDoc& doc = f.m_app.GetDocument();
    doc.DeleteRange(0, 100);
    Bytes afterDelete = Sound(f);
    doc.DoReverse(0, 0);
    Bytes afterReverse = Sound(f);
    EXPECT_EQ(Title(f), "Mirelo - keys.wav *");

    struct CKey {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const Bytes* pExpected;
        bool bModified;
    } aKeys[] = {
        {Qt::Key_Z, Qt::ControlModifier, &afterDelete, true},
        {Qt::Key_Backspace, Qt::AltModifier, &original, false},
        {Qt::Key_Y, Qt::ControlModifier, &afterDelete, true},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, &afterReverse, true},
        {Qt::Key_Z, Qt::ControlModifier, &afterDelete, true},
        {Qt::Key_Z, Qt::ControlModifier, &original, false},
    };
    for (const CKey& k : aKeys) {
        f.Activate();
        QTest::keyClick(&f.m_window, k.key, k.mods);
        f.Idle();
        EXPECT_EQ(Sound(f), *k.pExpected);
        EXPECT_EQ(Title(f), k.bModified ? "Mirelo - keys.wav *" : "Mirelo - keys.wav");
    }
    EXPECT_FALSE(f.Enabled(ID_EDIT_UNDO));
    EXPECT_TRUE(f.Enabled(ID_EDIT_REDO));

    // Back at the saved state, closing asks nothing: a question would be answered Cancel and
    // keep the window open. The watcher ends with this scope.
    QObject scope;
    bool bAsked = false;
    auto* pTimer = new QTimer(&scope);
    QObject::connect(pTimer, &QTimer::timeout, [&] {
        if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            bAsked = true;
            pBox->button(QMessageBox::Cancel)->click();
        }
    });
    pTimer->start(10);
    EXPECT_TRUE(f.m_app.CanCloseFrame());
    EXPECT_FALSE(bAsked);
}

// Plants the state a killed editor leaves: a child process opens the file, deletes the first
// bytes, waits until the recovery state is on disk and ends without cleaning up.
void PlantLeftState(const std::string& strRoot, const std::string& strWav, std::uint32_t dwBytes) {
    int nChild = RunInChild(
        [&] {
            CDocFixture fx;
            auto* pSnap = new CSnapshotDir(strRoot);
            auto* pDoc = new CMireloDoc(fx.frame, fx.box, nullptr, *pSnap);
            if (!pDoc->OpenDocumentFile(strWav)) {
                return 2;
            }
            pDoc->DeleteRange(0, dwBytes);
            if (!pDoc->WaitForRecovery()) {
                return 3;
            }
            _exit(0);
        },
        false);
    ASSERT_EQ(nChild, 0);
}

std::size_t LeftStates(const std::string& strRoot) {
    CSnapshotDir probe(strRoot);
    std::vector<CLeftState> aLeft = probe.TakeLeftStates();
    for (CLeftState& l : aLeft) {
        CSnapshotDir::ReleaseLeftState(l);
    }
    return aLeft.size();
}

// Sets the manifests of the left folders to a time in the past.
void AgeLeftStates(const std::string& strRoot, int nSeconds) {
    for (const auto& entry : fs::directory_iterator(strRoot)) {
        fs::path manifest = entry.path() / CSnapshotDir::ManifestName();
        if (fs::exists(manifest)) {
            struct timespec aTimes[2];
            aTimes[0].tv_sec = aTimes[1].tv_sec = time(nullptr) - nSeconds;
            aTimes[0].tv_nsec = aTimes[1].tv_nsec = 0;
            utimensat(AT_FDCWD, manifest.c_str(), aTimes, 0);
        }
    }
}

TEST(HistoryWidget, TheStartOffersWhatAKilledEditorLeft) {
    enum class EAnswer { Enter, No, Cancel };
    for (EAnswer eAnswer : {EAnswer::Enter, EAnswer::No, EAnswer::Cancel}) {
        SCOPED_TRACE(static_cast<int>(eAnswer));
        CEditorFixture f;
        Bytes original;
        for (int i = 0; i < 300; ++i) {
            original.push_back(static_cast<std::uint8_t>(i * 13));
        }
        const std::string strWav = f.MakeWav("left.wav", 1, 8000, 8, original);
        const std::string strRoot = f.m_dir.File("state");
        PlantLeftState(strRoot, strWav, 50);
        std::string strAsked;
        WhenModal([&](QWidget* pModal) {
            auto* pBox = qobject_cast<QMessageBox*>(pModal);
            ASSERT_NE(pBox, nullptr);
            strAsked = pBox->text().toStdString();
            EXPECT_EQ(pBox->defaultButton(), pBox->button(QMessageBox::Yes));
            if (eAnswer == EAnswer::Enter) {
                QTest::keyClick(pBox, Qt::Key_Return);
            } else {
                pBox->button(eAnswer == EAnswer::No ? QMessageBox::No : QMessageBox::Cancel)
                    ->click();
            }
        });
        ASSERT_TRUE(f.Start());
        EXPECT_EQ(strAsked, "前回、保存されていない変更を残したまま Mirelo が終了しました。"
                            "復元しますか？\n\n" +
                                strWav);
        if (eAnswer == EAnswer::Enter) {
            EXPECT_EQ(Sound(f), Bytes(original.begin() + 50, original.end()));
            EXPECT_EQ(Title(f), "Mirelo - left.wav *");
            EXPECT_EQ(f.Field(IDC_DATA_BYTES), "250");
            f.Activate();
            QTest::keyClick(&f.m_window, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(Sound(f), original) << "with its undo state";
        } else {
            EXPECT_EQ(f.m_app.GetDocument().GetDataSize(), 0u);
        }
        EXPECT_EQ(LeftStates(strRoot), eAnswer == EAnswer::Cancel ? 1u : 0u);
    }
}

TEST(HistoryWidget, SeveralLeftStatesAreOfferedNewestFirstAndAChangedFileIsSaid) {
    CEditorFixture f;
    const std::string strRoot = f.m_dir.File("state");
    const std::string strOld = f.MakeWav("old.wav", 1, 8000, 8, Bytes(100, 1));
    const std::string strNew = f.MakeWav("new.wav", 1, 8000, 8, Bytes(100, 2));
    PlantLeftState(strRoot, strOld, 10);
    AgeLeftStates(strRoot, 60);
    PlantLeftState(strRoot, strNew, 20);
    // old.wav changes after the crash: its state is restored untitled.
    test::WriteFile(strOld, PcmWave(1, 8000, 8, Bytes(30, 9)));
    CAnswersInTurn answers({QMessageBox::Cancel, QMessageBox::Yes});
    const std::vector<std::string>& aAsked = answers.Asked();
    ASSERT_TRUE(f.Start());
    ASSERT_EQ(aAsked.size(), 2u);
    EXPECT_NE(aAsked[0].find(strNew), std::string::npos);
    EXPECT_NE(aAsked[1].find(strOld), std::string::npos);
    EXPECT_NE(aAsked[1].find(strOld + " はその後変更されています。無題のﾌｧｲﾙとして復元します。"),
              std::string::npos);
    EXPECT_EQ(Sound(f), Bytes(90, 1));
    EXPECT_EQ(Title(f), "Mirelo - 無題のﾌｧｲﾙ *");
    EXPECT_EQ(LeftStates(strRoot), 1u) << "the newer one was kept for the next start";
}

// An editor already running makes the offer too when a later start hands it files, before it
// opens them.
TEST(HistoryWidget, AHandOverOffersWhatAKilledEditorLeft) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    const std::string strRoot = f.m_dir.File("state");
    const std::string strLeft = f.MakeWav("left.wav", 1, 8000, 8, Bytes(100, 3));
    const std::string strHanded = f.MakeWav("handed.wav", 1, 8000, 8, Bytes(60, 5));
    PlantLeftState(strRoot, strLeft, 10);
    std::string strAsked;
    WhenModal([&](QWidget* pModal) {
        auto* pBox = qobject_cast<QMessageBox*>(pModal);
        strAsked = pBox->text().toStdString();
        pBox->button(QMessageBox::No)->click();
    });
    f.m_app.OnOpenRequest({strHanded});
    f.Idle();
    EXPECT_NE(strAsked.find(strLeft), std::string::npos);
    EXPECT_EQ(Title(f), "Mirelo - handed.wav");
    EXPECT_EQ(LeftStates(strRoot), 0u) << "No removed it";
}

// A take a killed recording left among mirelo-cli's takes, its sizes behind its data: offered
// with the left states, newest first, and restored as an untitled modified sound.
TEST(HistoryWidget, AnOrphanTakeIsOfferedWithTheLeftStates) {
    CEditorFixture f;
    const std::string strRoot = f.m_dir.File("state");
    const std::string strWav = f.MakeWav("edited.wav", 1, 8000, 8, Bytes(100, 4));
    PlantLeftState(strRoot, strWav, 10);
    AgeLeftStates(strRoot, 60);
    fs::create_directories(strRoot + "/recordings");
    const std::string strTake = strRoot + "/recordings/take-1-0123456789abcdef.wav";
    // The last bytes appended never reached the sizes.
    Bytes take = PcmWave(1, 8000, 8, Bytes(50, 7));
    take.insert(take.end(), 14, 7);
    WriteFile(strTake, take);
    CAnswersInTurn answers({QMessageBox::Yes, QMessageBox::Cancel});
    const std::vector<std::string>& aAsked = answers.Asked();
    ASSERT_TRUE(f.Start());
    ASSERT_EQ(aAsked.size(), 2u);
    EXPECT_NE(aAsked[0].find(strTake), std::string::npos) << "the take is the newest";
    EXPECT_NE(aAsked[1].find(strWav), std::string::npos);
    EXPECT_EQ(Sound(f), Bytes(64, 7));
    EXPECT_EQ(Title(f), "Mirelo - 無題のﾌｧｲﾙ *");
    EXPECT_FALSE(fs::exists(strTake));
    EXPECT_EQ(LeftStates(strRoot), 1u);
}

// A take that a killed editor's recording left in its own folder, beside the history states of
// that editor: once the take is restored or refused nothing of that folder stays (the editor that
// asked would otherwise end leaving it behind); キャンセル keeps it for the next start.
TEST(HistoryWidget, AnEditorsTakeAnsweredLeavesNothingOfItsFolder) {
    const struct {
        QMessageBox::StandardButton eAnswer;
        bool bFolderStays;
    } aCases[] = {
        {QMessageBox::Yes, false},
        {QMessageBox::No, false},
        {QMessageBox::Cancel, true},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(static_cast<int>(c.eAnswer));
        const std::string strFolder = "snapshot-1-0123456789abcdef";
        CEditorFixture f;
        const std::string strRoot = f.m_dir.File("state");
        const fs::path folder = fs::path(strRoot) / strFolder;
        fs::create_directories(folder);
        fs::permissions(strRoot, fs::perms::owner_all);
        fs::permissions(folder, fs::perms::owner_all);
        WriteFile((folder / "lock").string(), {});
        WriteFile((folder / "state-1.wav").string(), PcmWave(1, 8000, 8, Bytes(40, 3)));
        WriteFile((folder / kRecordingName).string(), PcmWave(1, 8000, 8, Bytes(50, 7)));
        CAnswersInTurn answers({c.eAnswer});
        ASSERT_TRUE(f.Start());
        ASSERT_EQ(answers.Asked().size(), 1u);
        if (c.eAnswer == QMessageBox::Yes) {
            EXPECT_EQ(Sound(f), Bytes(50, 7));
        }
        EXPECT_EQ(fs::exists(folder), c.bFolderStays);
    }
}

// A killed editor that was recording into an edited document leaves both in its folder: the
// manifest of the edits and the take. Both are asked about, the take (the newer) first.
TEST(HistoryWidget, AKilledRecordingsTakeIsOfferedBesideItsEditorsEdits) {
    CEditorFixture f;
    const std::string strRoot = f.m_dir.File("state");
    const std::string strWav = f.MakeWav("edited.wav", 1, 8000, 8, Bytes(100, 4));
    PlantLeftState(strRoot, strWav, 10);
    AgeLeftStates(strRoot, 60);
    std::string strFolder;
    for (const auto& entry : fs::directory_iterator(strRoot)) {
        if (fs::exists(entry.path() / CSnapshotDir::ManifestName())) {
            strFolder = entry.path().string();
        }
    }
    ASSERT_FALSE(strFolder.empty());
    const std::string strTake = strFolder + "/" + kRecordingName;
    WriteFile(strTake, PcmWave(1, 8000, 8, Bytes(50, 7)));
    CAnswersInTurn answers({QMessageBox::Yes, QMessageBox::No});
    const std::vector<std::string>& aAsked = answers.Asked();
    ASSERT_TRUE(f.Start());
    ASSERT_EQ(aAsked.size(), 2u);
    EXPECT_NE(aAsked[0].find(strTake), std::string::npos);
    EXPECT_NE(aAsked[1].find(strWav), std::string::npos);
    EXPECT_EQ(Sound(f), Bytes(50, 7));
    EXPECT_EQ(Title(f), "Mirelo - 無題のﾌｧｲﾙ *");
    EXPECT_FALSE(fs::exists(strFolder));
}

} // namespace
} // namespace mirelo::test
