// The waveform view through Qt's accessibility API, in the editor's own process: its name, role
// and value, and the value after a drag, the cursor and a change of zoom level.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>

#include "tests/app/EditorFixture.h"
#include "view/MireloView.h"

namespace mirelo::test {
namespace {

TEST(ViewAccessible, NameRoleAndTheValueAfterADrag) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    QAccessibleInterface* pAccess = QAccessible::queryAccessibleInterface(f.Client());
    ASSERT_NE(pAccess, nullptr);
    EXPECT_EQ(pAccess->text(QAccessible::Name).toStdString(), "波形");
    EXPECT_EQ(pAccess->role(), QAccessible::Canvas);
    EXPECT_EQ(pAccess->text(QAccessible::Value).toStdString(), "サウンドなし");
    EXPECT_TRUE(pAccess->state().focusable);

    // Two seconds of 16-bit mono at 8000 Hz.
    ASSERT_TRUE(f.m_app.OpenDocumentFile(f.MakeWav("a.wav", 1, 8000, 16, Bytes(32000, 0))));
    f.Idle();
    QTest::qWait(20);
    EXPECT_EQ(pAccess->text(QAccessible::Value).toStdString(),
              "カーソル 0.000 秒、ズーム レベル 0");
    QAccessibleValueInterface* pValue = pAccess->valueInterface();
    ASSERT_NE(pValue, nullptr);
    EXPECT_DOUBLE_EQ(pValue->maximumValue().toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(pValue->currentValue().toDouble(), 0.0);

    // A drag in the detail pane (2 pixels a frame) from x 160 to 560: frames 80 to 280.
    CMireloView& view = f.m_app.GetView();
    const int y = (view.m_rcDetail.nTop + view.m_rcDetail.nBottom) / 2;
    ASSERT_GT(view.m_rcDetail.nRight, 560);
    QTest::mousePress(f.Client(), Qt::LeftButton, {}, QPoint(160, y));
    for (int x = 200; x <= 560; x += 40) {
        QTest::mouseMove(f.Client(), QPoint(x, y));
    }
    QTest::mouseRelease(f.Client(), Qt::LeftButton, {}, QPoint(560, y));
    f.Idle();
    EXPECT_EQ(pAccess->text(QAccessible::Value).toStdString(),
              "選択範囲 0.010 秒から 0.025 秒間、ズーム レベル 0");
    EXPECT_EQ(pAccess->text(QAccessible::Description), pAccess->text(QAccessible::Value))
        << "the description carries the value to readers that read no value text";
    EXPECT_DOUBLE_EQ(pValue->currentValue().toDouble(), 0.01);

    // Nothing selected: the cursor's time; the zoom level is told with it.
    QTest::mouseClick(f.Client(), Qt::LeftButton, {}, QPoint(300, y));
    f.Idle();
    view.m_nCursorFrame = 12000;
    view.m_nZoomLevel = 4;
    EXPECT_EQ(pAccess->text(QAccessible::Value).toStdString(),
              "カーソル 1.500 秒、ズーム レベル 4");
    EXPECT_DOUBLE_EQ(pValue->currentValue().toDouble(), 1.5);
    // A reader cannot move the cursor through the value.
    pValue->setCurrentValue(0.25);
    EXPECT_EQ(view.m_nCursorFrame, 12000u);
}

} // namespace
} // namespace mirelo::test
