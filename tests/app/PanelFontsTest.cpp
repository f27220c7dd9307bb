// The record panel's readouts hold the largest size and the longest time whole, the status
// bar's first pane shows the time played while a sound plays, and every window draws its texts
// in the dialogs' face.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>

#include "app/MainFrame.h"
#include "res/CommandIds.h"
#include "tests/app/EditorFixture.h"

namespace mirelo::test {
namespace {

// Drives a started editor window through the shared fixture and checks what its labels measure and
// say. PanelLabel finds a label of the record panel by its exact text and gives null when none
// matches, so callers assert on the result before measuring. The tests then compare text widths
// with label widths, resolved fonts with the font of a panel readout, and the first status pane's
// text with the playback position set in the fake wave device.
QLabel* PanelLabel(CEditorFixture& f, const QString& strText) {
    for (QLabel* pLabel : f.m_window.findChild<QWidget*>("recordPanel")->findChildren<QLabel*>()) {
        if (pLabel->text() == strText) {
            return pLabel;
        }
    }
    return nullptr;
}

TEST(PanelReadouts, HoldTheLargestSizeAndTheLongestTimeWhole) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    QWidget* pPanel = f.m_window.findChild<QWidget*>("recordPanel");
    QLabel* pBytesUnit = PanelLabel(f, "Bytes");
    QLabel* pTimeUnit = PanelLabel(f, "mS");
    ASSERT_NE(pBytesUnit, nullptr);
    ASSERT_NE(pTimeUnit, nullptr);
    // The largest WAV data at the slowest format, 8000 Hz mono 8-bit: 536870911 ms.
    struct CReadout {
        int nID;
        const char* pszText;
        QLabel* pUnit;
    };
    // At 8000 bytes a second a millisecond takes 8 bytes, so 4294967295 / 8 gives 536870911 whole
    // milliseconds.
    for (CReadout r : {CReadout{IDC_DATA_BYTES, "4294967295", pBytesUnit},
                       CReadout{IDC_DATA_MILLISECONDS, "536870911", pTimeUnit}}) {
        f.m_window.SetFieldText(r.nID, r.pszText);
        auto* pLabel = qobject_cast<QLabel*>(f.m_window.GetPanelControl(r.nID));
        ASSERT_NE(pLabel, nullptr);
        // The text's advance is measured in the label's own font against the area inside its
        // margins, so a readout that would be cut off fails.
        EXPECT_LE(pLabel->fontMetrics().horizontalAdvance(pLabel->text()),
                  pLabel->contentsRect().width())
            << r.pszText;
        // The unit stays to the right of its readout, inside the panel.
        EXPECT_GT(r.pUnit->geometry().left(), pLabel->geometry().right()) << r.pszText;
        // The end of the unit's text is worked out from its left edge and advance, because the
        // label itself may be wider than its text.
        EXPECT_LE(r.pUnit->geometry().left() +
                      r.pUnit->fontMetrics().horizontalAdvance(r.pUnit->text()),
                  pPanel->width())
            << r.pszText;
    }
}

TEST(ProgramFont, MainWindowMessageBoxesAndHelpUseTheDialogsFace) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    // QFontInfo tells the font really used, not the one asked for, so a substituted face shows up
    // here.
    QFontInfo panel(f.m_window.GetPanelControl(IDC_DATA_BYTES)->font());
    EXPECT_EQ(panel.family().toStdString(), "IPAPGothic");
    const std::string strFamily = panel.family().toStdString();
    EXPECT_EQ(QFontInfo(f.m_window.GetPromptPane()->font()).family().toStdString(), strFamily);

    std::string strBoxFamily;
    int nBoxSize = 0;
    // The handler is set before Show, and its click on OK ends the box; the captured values are
    // compared afterwards.
    WhenModal([&](QWidget* p) {
        auto* pBox = qobject_cast<QMessageBox*>(p);
        ASSERT_NE(pBox, nullptr);
        QLabel* pText = nullptr;
        // A message box can hold other labels, such as its icon, so the text label is picked by
        // its content.
        for (QLabel* pLabel : pBox->findChildren<QLabel*>()) {
            if (pLabel->text() == pBox->text()) {
                pText = pLabel;
            }
        }
        ASSERT_NE(pText, nullptr);
        strBoxFamily = QFontInfo(pText->font()).family().toStdString();
        nBoxSize = QFontInfo(pText->font()).pointSize();
        pBox->button(QMessageBox::Ok)->click();
    });
    f.m_window.GetMessageBox().Show("0.5 から 2 迄の数値を入力してください。",
                                    CMessageBox::EIcon::None);
    EXPECT_EQ(strBoxFamily, strFamily);
    EXPECT_EQ(nBoxSize, panel.pointSize());

    f.Activate();
    QTest::keyClick(&f.m_window, Qt::Key_F1);
    f.Idle();
    auto* pHelp = f.m_window.findChild<QTextBrowser*>("helpText");
    ASSERT_NE(pHelp, nullptr);
    EXPECT_EQ(QFontInfo(pHelp->font()).family().toStdString(), strFamily);
    // The document has a default font of its own, so it is checked apart from the widget's.
    EXPECT_EQ(QFontInfo(pHelp->document()->defaultFont()).family().toStdString(), strFamily);
}

TEST(StatusTime, TheFirstPaneShowsTheTimePlayedUntilTheSoundEnds) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    // 16000 one-byte frames at 8000 Hz last 2 s, so the position set below lies inside the sound.
    ASSERT_TRUE(f.m_app.OpenDocumentFile(f.MakeWav("tone.wav", 1, 8000, 8, Bytes(16000, 0x40))));
    f.Idle();
    f.m_window.GetAction(ID_PCM_PLAY)->trigger();
    ASSERT_EQ(f.m_app.GetView().m_nTransport, 2);
    f.m_waves.m_dwPosition = 12345; // bytes, one a frame: 1.543125 s
    QTest::qWait(100);              // the timer runs about every 33 ms
    EXPECT_EQ(f.m_window.GetPromptPane()->text().toStdString(), "再生中 1.543 秒");
    ASSERT_NE(f.m_waves.m_pDevice, nullptr);
    f.m_waves.m_pDevice->Finish(16000);
    // Waits at most 50 times 10 ms for the transport to return to 0, and leaves as soon as it
    // does.
    for (int i = 0; i < 50 && f.m_app.GetView().m_nTransport != 0; ++i) {
        QTest::qWait(10);
    }
    EXPECT_EQ(f.m_app.GetView().m_nTransport, 0);
    EXPECT_EQ(f.m_window.GetPromptPane()->text().toStdString(),
              "ﾍﾙﾌﾟを表示するには [F1] を押してください。");
}

} // namespace
} // namespace mirelo::test
