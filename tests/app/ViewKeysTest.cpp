// The view from the keyboard and the wheel: a click gives it the keyboard, the edit keys then
// act on its selection, and the wheel and the scroll keys move the detail pane as the scroll
// bar does.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QWheelEvent>

#include "res/AppDialogs.h"
#include "res/CommandIds.h"
#include "tests/app/EditorFixture.h"
#include "view/MireloView.h"

namespace mirelo::test {
namespace {

// Opens an 8-bit mono sound of the given frames at 11025 Hz and waits for its first paint.
void Open(CEditorFixture& f, std::size_t iFrames) {
    Bytes data(iFrames);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(128 + 100 * ((i / 20) % 2 ? 1 : -1));
    }
    ASSERT_TRUE(f.m_app.OpenDocumentFile(f.MakeWav("keys.wav", 1, 11025, 8, data)));
    f.Idle();
    QTest::qWait(20);
}

void Wheel(QWidget* pWidget, int nDelta, Qt::KeyboardModifiers mods = {}) {
    QPointF pt(100, 200);
    QWheelEvent event(pt, pWidget->mapToGlobal(pt), QPoint(), QPoint(0, nDelta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pWidget, &event);
}

TEST(ViewKeys, AClickInTheViewTakesTheKeyboardFromTheRecordPanel) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    auto* pRate = qobject_cast<QComboBox*>(f.m_window.GetPanelControl(IDC_RECORD_RATE));
    ASSERT_NE(pRate, nullptr);
    const std::size_t iFrames = static_cast<std::size_t>(f.Client()->width()) * 10;
    Open(f, iFrames);
    pRate->setFocus();
    f.Idle();
    ASSERT_EQ(QApplication::focusWidget(), pRate);
    // A drag over 50 overview columns of 10 frames.
    QTest::mousePress(f.Client(), Qt::LeftButton, {}, QPoint(100, 80));
    QTest::mouseMove(f.Client(), QPoint(150, 80));
    QTest::mouseRelease(f.Client(), Qt::LeftButton, {}, QPoint(150, 80));
    f.Idle();
    EXPECT_EQ(QApplication::focusWidget(), f.Client());
    // The arrow keys now scroll the view and leave the record rate alone.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    f.Idle();
    EXPECT_EQ(f.m_app.GetView().m_nFirstFrame, 1);
    EXPECT_EQ(pRate->currentText().toStdString(), "22050Hz");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    f.Idle();
    EXPECT_EQ(f.m_app.GetDocument().GetDataSize(), iFrames - 500);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace, Qt::AltModifier);
    f.Idle();
    EXPECT_EQ(f.m_app.GetDocument().GetDataSize(), iFrames);
    // Another selection, deleted, and Ctrl+Z brings the sound back.
    QTest::mousePress(f.Client(), Qt::LeftButton, {}, QPoint(200, 80));
    QTest::mouseMove(f.Client(), QPoint(210, 80));
    QTest::mouseRelease(f.Client(), Qt::LeftButton, {}, QPoint(210, 80));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    f.Idle();
    EXPECT_EQ(f.m_app.GetDocument().GetDataSize(), iFrames - 100);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    f.Idle();
    EXPECT_EQ(f.m_app.GetDocument().GetDataSize(), iFrames);
}

TEST(ViewKeys, WheelAndScrollKeysMoveTheDetailPaneAsTheScrollBarDoes) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    Open(f, 100000);                                                 // a page is 1000 frames
    QTest::mouseClick(f.Client(), Qt::LeftButton, {}, QPoint(5, 5)); // on the strip
    f.Idle();
    ASSERT_EQ(QApplication::focusWidget(), f.Client());
    CMireloView& view = f.m_app.GetView();
    QScrollBar* pBar = f.ScrollBar();
    const int nSpan = 100000 - f.Client()->width() / 2;

    Wheel(f.Client(), -120); // one notch towards the user: three lines on
    EXPECT_EQ(view.m_nFirstFrame, 3);
    Wheel(f.Client(), -120, Qt::ShiftModifier); // a page
    EXPECT_EQ(view.m_nFirstFrame, 1003);
    Wheel(f.Client(), 120);
    EXPECT_EQ(view.m_nFirstFrame, 1000);
    Wheel(f.Client(), -60); // half a notch does nothing yet, the second half does
    EXPECT_EQ(view.m_nFirstFrame, 1000);
    Wheel(f.Client(), -60);
    EXPECT_EQ(view.m_nFirstFrame, 1003);
    // Over the scroll bar the wheel does the same.
    Wheel(pBar, -120);
    EXPECT_EQ(view.m_nFirstFrame, 1006);
    Wheel(pBar, 120);
    EXPECT_EQ(view.m_nFirstFrame, 1003);

    struct CStep {
        Qt::Key eKey;
        int nFirst;
    };
    for (CStep step :
         {CStep{Qt::Key_Right, 1004}, CStep{Qt::Key_Left, 1003}, CStep{Qt::Key_PageDown, 2003},
          CStep{Qt::Key_PageUp, 1003}, CStep{Qt::Key_End, nSpan}, CStep{Qt::Key_Home, 0}}) {
        QTest::keyClick(f.Client(), step.eKey);
        EXPECT_EQ(view.m_nFirstFrame, step.nFirst) << step.eKey;
        EXPECT_EQ(pBar->value(),
                  static_cast<int>(static_cast<std::int64_t>(step.nFirst) * 1000 / nSpan))
            << step.eKey;
    }
}

} // namespace
} // namespace mirelo::test
