// The editor from the keyboard alone: the waveform view has the keyboard at start and after
// a file is opened, Tab and Shift+Tab go round the record panel and the view, Alt+C opens the
// effect menu, and Space in the view plays and stops.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "res/AppDialogs.h"
#include "res/CommandIds.h"
#include "tests/app/EditorFixture.h"
#include "view/MireloView.h"

namespace mirelo::test {
namespace {

// Waits until the condition holds, letting the window work meanwhile.
bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 500 && !condition(); ++i) {
        QTest::qWait(10);
    }
    return condition();
}

QWidget* Focus() {
    return QApplication::focusWidget();
}

TEST(KeyboardReach, TheViewHasTheKeyboardAtStartAndAfterAFileIsOpened) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    EXPECT_TRUE(WaitFor([&] { return Focus() == f.Client(); }))
        << "at start the keyboard is in " << (Focus() ? Focus()->metaObject()->className() : "-");
    // Page Down goes to the view, not to the record rate.
    auto* pRate = qobject_cast<QComboBox*>(f.m_window.GetPanelControl(IDC_RECORD_RATE));
    ASSERT_NE(pRate, nullptr);
    const QString strRate = pRate->currentText();
    QTest::keyClick(Focus(), Qt::Key_PageDown);
    EXPECT_EQ(pRate->currentText(), strRate);

    // Opened through the file dialog while the keyboard was in the record panel.
    pRate->setFocus();
    ASSERT_TRUE(WaitFor([&] { return Focus() == pRate; }));
    const std::string strPath = f.MakeWav("open.wav", 1, 8000, 8, Bytes(8000, 0x80));
    WhenModal([&](QWidget* pModal) {
        auto* pDialog = qobject_cast<QFileDialog*>(pModal);
        ASSERT_NE(pDialog, nullptr);
        pDialog->selectFile(QString::fromStdString(strPath));
        static_cast<QDialog*>(pDialog)->accept();
    });
    QTest::keyClick(&f.m_window, Qt::Key_O, Qt::ControlModifier);
    f.Idle();
    ASSERT_EQ(f.m_window.windowTitle().toStdString(), "Mirelo - open.wav");
    f.Activate();
    EXPECT_TRUE(WaitFor([&] { return Focus() == f.Client(); }));

    // Opened from elsewhere (a second start hands the file over, a drop, the recent list).
    pRate->setFocus();
    ASSERT_TRUE(WaitFor([&] { return Focus() == pRate; }));
    ASSERT_TRUE(f.m_app.OpenDocumentFile(f.MakeWav("two.wav", 1, 8000, 8, Bytes(800, 0x80))));
    EXPECT_TRUE(WaitFor([&] { return Focus() == f.Client(); }));

    // A converted file shows its note first; once it is answered the view has the keyboard,
    // and Tab goes on to the record panel.
    pRate->setFocus();
    ASSERT_TRUE(WaitFor([&] { return Focus() == pRate; }));
    bool bNoted = false;
    WhenModal([&](QWidget* pModal) {
        auto* pBox = qobject_cast<QMessageBox*>(pModal);
        ASSERT_NE(pBox, nullptr);
        bNoted = true;
        pBox->accept();
    });
    ASSERT_TRUE(f.m_app.OpenDocumentFile(f.MakeWav("deep.wav", 1, 8000, 24, Bytes(2400, 0x11))));
    ASSERT_TRUE(bNoted);
    f.Activate();
    EXPECT_TRUE(WaitFor([&] { return Focus() == f.Client(); }))
        << "after the note the keyboard is in "
        << (Focus() ? Focus()->metaObject()->className() : "-");
    QTest::keyClick(Focus(), Qt::Key_Tab);
    EXPECT_EQ(Focus(), pRate);
}

TEST(KeyboardReach, TabAndShiftTabGoRoundTheRecordPanelAndTheView) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    ASSERT_TRUE(WaitFor([&] { return Focus() == f.Client(); }));
    // The panel's controls that take the keyboard, in the panel's order, then the view again.
    std::vector<QWidget*> aRing;
    for (int nID : {IDC_RECORD_RATE, IDC_RECORD_CHANNELS, IDC_RECORD_BITS, IDC_RECORD_SECONDS}) {
        QWidget* pControl = f.m_window.GetPanelControl(nID);
        ASSERT_NE(pControl, nullptr) << nID;
        aRing.push_back(pControl);
    }
    aRing.push_back(f.Client());
    // Edit fields may hand the focus to an inner widget; compare the control that holds it.
    auto holder = [&](QWidget* pFocus) {
        for (QWidget* pControl : aRing) {
            if (pFocus == pControl || pControl->isAncestorOf(pFocus)) {
                return pControl;
            }
        }
        return pFocus;
    };
    for (int nRound = 0; nRound < 2; ++nRound) {
        for (QWidget* pExpected : aRing) {
            QTest::keyClick(Focus(), Qt::Key_Tab);
            EXPECT_EQ(holder(Focus()), pExpected)
                << "Tab, round " << nRound << ": " << pExpected->objectName().toStdString();
        }
    }
    for (auto it = aRing.rbegin() + 1; it != aRing.rend(); ++it) {
        QTest::keyClick(Focus(), Qt::Key_Backtab);
        EXPECT_EQ(holder(Focus()), *it) << "Shift+Tab";
    }
    QTest::keyClick(Focus(), Qt::Key_Backtab);
    EXPECT_EQ(Focus(), f.Client()) << "Shift+Tab from the first control goes to the view";
}

TEST(KeyboardReach, AltCOpensTheEffectMenu) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    QList<QAction*> menus = f.m_window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 6);
    QMenu* pEffects = menus[3]->menu();
    // The text shown is "効果(C)"; its C is the mnemonic.
    EXPECT_EQ(menus[3]->text().remove('&').toStdString(), "効果(C)");
    EXPECT_EQ(QKeySequence::mnemonic(menus[3]->text()), QKeySequence(Qt::ALT | Qt::Key_C));
    // No other menu claims Alt+C.
    for (int i = 0; i < menus.size(); ++i) {
        if (i != 3) {
            EXPECT_NE(QKeySequence::mnemonic(menus[i]->text()), QKeySequence(Qt::ALT | Qt::Key_C))
                << menus[i]->text().toStdString();
        }
    }
    ASSERT_TRUE(WaitFor([&] { return Focus() == f.Client(); }));
    QTest::keyClick(Focus(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == pEffects; }));
    EXPECT_TRUE(pEffects->isVisible());
    pEffects->close();
}

TEST(KeyboardReach, SpaceInTheViewPlaysFromTheCursorAndStops) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    ASSERT_TRUE(f.m_app.OpenDocumentFile(f.MakeWav("space.wav", 1, 8000, 8, Bytes(8000, 0x80))));
    f.Idle();
    ASSERT_TRUE(WaitFor([&] { return Focus() == f.Client(); }));
    CMireloView& view = f.m_app.GetView();
    CMireloDoc& doc = f.m_app.GetDocument();
    view.m_nCursorFrame = 2000;
    QTest::keyClick(Focus(), Qt::Key_Space);
    ASSERT_EQ(view.m_nTransport, 2);
    std::uint8_t* p = doc.LockData();
    doc.UnlockData();
    EXPECT_EQ(f.m_waves.m_lastQueued.lpData, p + 2000);
    EXPECT_EQ(f.m_waves.m_lastQueued.dwBufferLength, 6000u);
    f.Idle();
    EXPECT_TRUE(f.m_window.GetAction(ID_PCM_PLAY)->isChecked());
    // Space held down repeats its press: the repeats do not stop what the press started.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(Focus(), &repeat);
    EXPECT_EQ(view.m_nTransport, 2);
    QTest::keyClick(Focus(), Qt::Key_Space);
    EXPECT_EQ(view.m_nTransport, 0);
    EXPECT_TRUE(WaitFor([&] { return !doc.IsDeviceOpen(); }));
    // Space in the record panel is the panel's: it plays nothing.
    QWidget* pRate = f.m_window.GetPanelControl(IDC_RECORD_RATE);
    pRate->setFocus();
    ASSERT_TRUE(WaitFor([&] { return Focus() == pRate; }));
    QTest::keyClick(pRate, Qt::Key_Space);
    EXPECT_EQ(view.m_nTransport, 0);
    if (QWidget* pPopup = QApplication::activePopupWidget()) {
        pPopup->close();
    }
}

} // namespace
} // namespace mirelo::test
