// The cursor, the selection keys and the zoom in the editor's own window: the keys and the
// wheel as the user presses and turns them, the view menu's zoom entries, the status bar's
// cursor readout, the pixels of a zoomed detail pane against a plain min/max over the frames,
// and pictures that after any of it are those of a fresh paint.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

#include "platform/qt/QtDrawContext.h"
#include "res/CommandIds.h"
#include "tests/app/EditorFixture.h"
#include "view/MireloView.h"

namespace mirelo::test {
namespace {

// An 8-bit mono sound at 8000 Hz whose frames rise and fall in uneven steps.
Bytes Ramps(std::size_t iFrames) {
    Bytes data(iFrames);
    for (std::size_t i = 0; i < iFrames; ++i) {
        data[i] = static_cast<std::uint8_t>((i * 7 + (i / 300) * 31) % 256);
    }
    return data;
}

void Open(CEditorFixture& f, const Bytes& data) {
    ASSERT_TRUE(f.m_app.OpenDocumentFile(f.MakeWav("keys.wav", 1, 8000, 8, data)));
    // The layout comes with the first paint.
    f.Client()->repaint();
    f.Idle();
}

QImage Shown(CEditorFixture& f) {
    f.Idle();
    return f.Client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage FreshPaint(CEditorFixture& f) {
    QImage image(f.Client()->size(), QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    QPainter painter(&image);
    CQtDC dc(painter);
    f.m_app.GetView().OnDraw(dc);
    painter.end();
    return image;
}

int CountDifferences(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return -1;
    }
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            n += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return n;
}

void ExpectFresh(CEditorFixture& f, const char* pszAfter) {
    const QImage shown = Shown(f);
    EXPECT_EQ(CountDifferences(shown, FreshPaint(f)), 0) << "after " << pszAfter;
}

void Wheel(QWidget* pWidget, QPoint pt, int nDelta, Qt::KeyboardModifiers mods) {
    QWheelEvent event(pt, pWidget->mapToGlobal(pt), QPoint(), QPoint(0, nDelta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pWidget, &event);
}

QString PromptPane(CEditorFixture& f) {
    QLabel* pPane = f.m_window.findChild<QLabel*>("pane0");
    return pPane != nullptr ? pPane->text() : QString();
}

TEST(ViewZoomKeys, AClickSetsTheCursorAndTheSelectionKeysWorkFromIt) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    Open(f, Ramps(100000));
    CMireloView& view = f.m_app.GetView();
    const int nYDetail = view.m_rcDetail.nTop + 40;
    ExpectFresh(f, "open");
    QTest::mouseClick(f.Client(), Qt::LeftButton, {}, QPoint(201, nYDetail)); // frame 100
    f.Idle();
    ASSERT_EQ(QApplication::focusWidget(), f.Client());
    ASSERT_TRUE(view.m_nCursorFrame);
    EXPECT_EQ(*view.m_nCursorFrame, 100u);
    EXPECT_EQ(PromptPane(f).toStdString(), "カーソル 0.013 秒");
    ExpectFresh(f, "a click");
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(f.Client(), Qt::Key_Right, Qt::ShiftModifier);
    }
    EXPECT_EQ(view.GetSelectionStart(), 100u);
    EXPECT_EQ(view.GetSelectionLength(), 3u);
    EXPECT_EQ(f.Pane(ID_INDICATOR_TIME), "0.375mS");
    ExpectFresh(f, "Shift+Right");
    QTest::keyClick(f.Client(), Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(view.GetSelectionStart(), 0u);
    EXPECT_EQ(view.GetSelectionLength(), 100u);
    ExpectFresh(f, "Shift+Home");
    QTest::keyClick(f.Client(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(view.GetSelectionLength(), 100000u - 100);
    ExpectFresh(f, "Shift+End");
    QTest::keyClick(f.Client(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.GetSelectionLength(), 100000u);
    EXPECT_TRUE(f.Enabled(ID_EDIT_DELETE));
    ExpectFresh(f, "Ctrl+A");
    QTest::keyClick(f.Client(), Qt::Key_Escape);
    EXPECT_EQ(view.GetSelectionLength(), 0u);
    EXPECT_FALSE(f.Enabled(ID_EDIT_DELETE));
    EXPECT_EQ(f.Pane(ID_INDICATOR_TIME), "");
    ExpectFresh(f, "Esc");
    // The plain keys scroll as before.
    QTest::keyClick(f.Client(), Qt::Key_End);
    EXPECT_EQ(view.m_nFirstFrame, 100000 - f.Client()->width() / 2);
    ExpectFresh(f, "End");
    // A new sound: no cursor, the idle prompt.
    Open(f, Ramps(5000));
    EXPECT_FALSE(view.m_nCursorFrame);
    EXPECT_NE(PromptPane(f).toStdString().rfind("カーソル", 0), 0u);
}

TEST(ViewZoomKeys, TheViewMenuAndItsKeysZoomAroundTheCursor) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    Open(f, Ramps(100000));
    CMireloView& view = f.m_app.GetView();
    struct CEntry {
        int nID;
        const char* pszText;
    };
    for (CEntry e :
         {CEntry{ID_VIEW_ZOOM_IN, "拡大(&I)\tCtrl++"}, CEntry{ID_VIEW_ZOOM_OUT, "縮小(&O)\tCtrl+-"},
          CEntry{ID_VIEW_ZOOM_RESET, "元の倍率(&Z)\tCtrl+0"},
          CEntry{ID_VIEW_ZOOM_SELECTION, "選択範囲に合わせる(&E)\tCtrl+E"}}) {
        QAction* pAction = f.m_window.GetAction(e.nID);
        ASSERT_NE(pAction, nullptr) << e.nID;
        EXPECT_EQ(pAction->text().toStdString(), e.pszText);
    }
    EXPECT_FALSE(f.Enabled(ID_VIEW_ZOOM_IN));
    EXPECT_TRUE(f.Enabled(ID_VIEW_ZOOM_OUT));
    EXPECT_FALSE(f.Enabled(ID_VIEW_ZOOM_RESET));
    EXPECT_FALSE(f.Enabled(ID_VIEW_ZOOM_SELECTION));

    const int nYDetail = view.m_rcDetail.nTop + 40;
    QTest::mouseClick(f.Client(), Qt::LeftButton, {}, QPoint(201, nYDetail)); // frame 100, x 200
    f.Idle();
    struct CStep {
        Qt::Key eKey;
        int nLevel;
        int nFirst;
    };
    // Each level keeps frame 100 at the column it is at, as far as the start allows: x 200 at
    // level 0, pushed to x 100 at level 1 and x 50 at level 2 (both from frame 0), then kept at
    // x 50: from frame 100 - 50 at level 1, 100 - 25 at level 0.
    for (CStep step :
         {CStep{Qt::Key_Minus, 1, 0}, CStep{Qt::Key_Minus, 2, 0}, CStep{Qt::Key_Equal, 1, 50},
          CStep{Qt::Key_Minus, 2, 0}, CStep{Qt::Key_Plus, 1, 50}, CStep{Qt::Key_Minus, 2, 0},
          CStep{Qt::Key_0, 0, 75}}) {
        QTest::keyClick(&f.m_window, step.eKey, Qt::ControlModifier);
        EXPECT_EQ(view.m_nZoomLevel, step.nLevel) << step.eKey;
        EXPECT_EQ(view.m_nFirstFrame, step.nFirst) << step.eKey;
        ExpectFresh(f, "a zoom key");
    }
    // A drag over 20 overview columns; Ctrl+E picks the first level that holds it whole.
    const int nYOverview = view.m_rcOverview.nTop + 40;
    QTest::mousePress(f.Client(), Qt::LeftButton, {}, QPoint(100, nYOverview));
    QTest::mouseMove(f.Client(), QPoint(120, nYOverview));
    QTest::mouseRelease(f.Client(), Qt::LeftButton, {}, QPoint(120, nYOverview));
    const std::uint32_t dwFrames = view.GetSelectionLength();
    ASSERT_EQ(dwFrames, 20 * view.m_nFramesPerColumn);
    EXPECT_TRUE(f.Enabled(ID_VIEW_ZOOM_SELECTION));
    QTest::keyClick(&f.m_window, Qt::Key_E, Qt::ControlModifier);
    const std::uint32_t W = static_cast<std::uint32_t>(f.Client()->width());
    int nLevel = 1;
    while ((W << (nLevel - 1)) < dwFrames) {
        ++nLevel;
    }
    EXPECT_EQ(view.m_nZoomLevel, nLevel);
    EXPECT_EQ(view.GetSelectionLength(), dwFrames);
    EXPECT_EQ(view.GetSelectionStart(), 100 * view.m_nFramesPerColumn);
    // In the middle of the pane.
    EXPECT_EQ(view.m_nFirstFrame, static_cast<int>(100 * view.m_nFramesPerColumn -
                                                   ((W << (nLevel - 1)) - dwFrames) / 2));
    ExpectFresh(f, "Ctrl+E");
    EXPECT_TRUE(f.Enabled(ID_VIEW_ZOOM_IN));
    EXPECT_TRUE(f.Enabled(ID_VIEW_ZOOM_RESET));
}

TEST(ViewZoomKeys, CtrlWheelZoomsAroundThePointerAndTheOtherTurnsScroll) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    Open(f, Ramps(100000));
    CMireloView& view = f.m_app.GetView();
    f.ScrollBar()->triggerAction(QScrollBar::SliderPageStepAdd); // frame 1000
    ASSERT_EQ(view.m_nFirstFrame, 1000);
    const QPoint pt(300, view.m_rcDetail.nTop + 40); // frame 1150
    Wheel(f.Client(), pt, -120, Qt::ControlModifier);
    EXPECT_EQ(view.m_nZoomLevel, 1);
    EXPECT_EQ(view.m_nFirstFrame, 1150 - 300);
    ExpectFresh(f, "Ctrl+wheel");
    Wheel(f.Client(), pt, -60, Qt::ControlModifier); // half a notch: not yet
    EXPECT_EQ(view.m_nZoomLevel, 1);
    Wheel(f.Client(), pt, -60, Qt::ControlModifier);
    EXPECT_EQ(view.m_nZoomLevel, 2);
    EXPECT_EQ(view.m_nFirstFrame, 1150 - 600);
    ExpectFresh(f, "Ctrl+wheel");
    // A plain turn scrolls three lines, each a pixel's frames (2) at level 2.
    Wheel(f.Client(), pt, -120, {});
    EXPECT_EQ(view.m_nZoomLevel, 2);
    EXPECT_EQ(view.m_nFirstFrame, 1150 - 600 + 6);
    ExpectFresh(f, "a wheel turn at level 2");
    Wheel(f.Client(), pt, 120, Qt::ControlModifier);
    EXPECT_EQ(view.m_nZoomLevel, 1);
    EXPECT_EQ(view.m_nFirstFrame, 1150 + 6 - 300);
    ExpectFresh(f, "Ctrl+wheel up");
}

// Zoomed out until the whole sound fits, the detail pane is one column per pixel of the plain
// extremes of its frames (both from 0, as in the overview), over a white pane with its grey
// centre line.
TEST(ViewZoomKeys, ZoomedPixelsAreThePlainExtremesOfEachColumnsFrames) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    const Bytes data = Ramps(60000);
    Open(f, data);
    CMireloView& view = f.m_app.GetView();
    while (f.Enabled(ID_VIEW_ZOOM_OUT)) {
        QTest::keyClick(&f.m_window, Qt::Key_Minus, Qt::ControlModifier);
    }
    const std::uint64_t ullPerPixel = std::uint64_t{1} << (view.m_nZoomLevel - 1);
    ASSERT_GE(ullPerPixel * static_cast<std::uint64_t>(f.Client()->width()), data.size());
    ASSERT_EQ(view.m_nFirstFrame, 0);
    const QImage shown = Shown(f);
    const CRect rc = view.m_rcDetail;
    const int nY0 = rc.nTop + rc.Height() / 2;
    const int A = rc.Height() / 2 - 1;
    int nDifferences = 0;
    for (int x = 0; x < rc.nRight; ++x) {
        const std::uint64_t p = x * ullPerPixel;
        int nYTop = nY0;
        int nYEnd = nY0; // rows nYTop up to, not including, nYEnd are black
        if (p < data.size()) {
            int nMax = 0;
            int nMin = 0;
            for (std::uint64_t i = p; i < std::min<std::uint64_t>(p + ullPerPixel, data.size());
                 ++i) {
                nMax = std::max(nMax, data[i] - 128);
                nMin = std::min(nMin, data[i] - 128);
            }
            const int nTop = A * nMax / 128;
            const int nBottom = A * nMin / 128;
            nYTop = nY0 - nTop;
            nYEnd = nTop != nBottom ? nY0 - nBottom : nY0 + 1;
        }
        for (int y = rc.nTop; y < rc.nBottom; ++y) {
            const QRgb want = y >= nYTop && y < nYEnd ? qRgb(0, 0, 0)
                              : y == nY0              ? qRgb(192, 192, 192)
                                                      : qRgb(255, 255, 255);
            if (shown.pixel(x, y) != want && ++nDifferences <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(nDifferences, 0);
}

} // namespace
} // namespace mirelo::test
