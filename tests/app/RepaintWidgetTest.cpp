// The view's pixels after a sequence of commands are those of a fresh paint of the state the
// sequence left: whatever was drawn outside a paint, or painted while the state was still
// changing, leaves nothing behind.

#include <gtest/gtest.h>

#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include "platform/qt/QtDrawContext.h"
#include "res/CommandIds.h"
#include "tests/app/EditorFixture.h"

namespace mirelo::test {
namespace {

// A colour no renderer uses, so that a pixel a paint leaves alone shows.
const QRgb kUnpainted = qRgb(1, 2, 3);

// The view as it shows now, after the window has done what is pending.
QImage Shown(CEditorFixture& f) {
    f.Idle();
    QTest::qWait(20);
    f.Idle();
    return f.Client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The view painted afresh, in one paint, on a blank image of the window's size.
QImage FreshPaint(CEditorFixture& f) {
    QImage image(f.Client()->size(), QImage::Format_RGB32);
    image.fill(kUnpainted);
    QPainter painter(&image);
    CQtDC dc(painter);
    f.m_app.GetView().OnDraw(dc);
    painter.end();
    return image;
}

// Where two pictures differ: the columns and rows of the first and last differing pixels.
std::string Difference(const QImage& shown, const QImage& fresh) {
    if (shown.size() != fresh.size()) {
        return "sizes differ";
    }
    int nCount = 0;
    QRect box;
    int nUnpainted = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            nUnpainted += fresh.pixel(x, y) == kUnpainted;
            if (shown.pixel(x, y) != fresh.pixel(x, y)) {
                ++nCount;
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    std::string str;
    if (nUnpainted != 0) {
        str += std::to_string(nUnpainted) + " pixels left unpainted by a paint; ";
    }
    if (nCount != 0) {
        str += std::to_string(nCount) + " pixels differ in x " + std::to_string(box.left()) + ".." +
               std::to_string(box.right()) + ", y " + std::to_string(box.top()) + ".." +
               std::to_string(box.bottom());
    }
    return str;
}

void ExpectFresh(CEditorFixture& f, const char* pszAfter) {
    EXPECT_EQ(Difference(Shown(f), FreshPaint(f)), "") << "after " << pszAfter;
}

// A mono 8-bit sound of nFrames frames, a square wave of 40 frames.
std::string SquareWave(CEditorFixture& f, const char* pszName, int nFrames) {
    Bytes data(static_cast<std::size_t>(nFrames));
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(128 + 100 * ((i / 20) % 2 ? 1 : -1));
    }
    return f.MakeWav(pszName, 1, 11025, 8, data);
}

void Drag(CEditorFixture& f, int nX0, int nX1, int y) {
    QTest::mousePress(f.Client(), Qt::LeftButton, {}, QPoint(nX0, y));
    QTest::mouseMove(f.Client(), QPoint((nX0 + nX1) / 2, y));
    QTest::mouseMove(f.Client(), QPoint(nX1, y));
    QTest::mouseRelease(f.Client(), Qt::LeftButton, {}, QPoint(nX1, y));
    f.Idle();
}

TEST(Repaint, RecordThenStopLeavesAFreshPicture) {
    CFakeWaveSystem system;
    CEditorFixture f(system);
    ASSERT_TRUE(f.Start());
    ASSERT_TRUE(f.m_app.OpenDocumentFile(SquareWave(f, "a.wav", 50000)));
    Drag(f, 100, 160, 60);
    ExpectFresh(f, "a drag in the overview");
    // The recording empties the sound until its block is back.
    f.m_window.GetAction(ID_PCM_RECORD)->trigger();
    ASSERT_EQ(f.m_app.GetView().m_nTransport, 1);
    ExpectFresh(f, "record");
    system.m_dwBytesSoFar = 22050 * 2 * 3;
    f.m_window.GetAction(ID_PCM_STOP)->trigger();
    for (int i = 0; i < 100 && f.m_app.GetDocument().IsDeviceOpen(); ++i) {
        QTest::qWait(10);
    }
    ASSERT_FALSE(f.m_app.GetDocument().IsDeviceOpen());
    ExpectFresh(f, "stop");
    // A recording that runs to its end, in another format, over a detail selection.
    f.m_window.GetAction(ID_PCM_RECORD)->trigger();
    ASSERT_EQ(f.m_app.GetView().m_nTransport, 1);
    ASSERT_NE(system.m_pDevice, nullptr);
    system.m_pDevice->Finish(system.m_pDevice->QueuedLength());
    for (int i = 0; i < 100 && f.m_app.GetDocument().IsDeviceOpen(); ++i) {
        QTest::qWait(10);
    }
    ExpectFresh(f, "a recording to its end");
}

TEST(Repaint, EffectAndUndoOverASelectionLeaveAFreshPicture) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    ASSERT_TRUE(f.m_app.OpenDocumentFile(SquareWave(f, "a.wav", 50000)));
    for (int y : {60, 300}) { // the overview, then the detail pane
        SCOPED_TRACE(y);
        Drag(f, 100, 160, y);
        ExpectFresh(f, "a drag");
        f.m_window.GetAction(ID_EFFECT_REVERSE)->trigger();
        ExpectFresh(f, "reverse");
        ModalScript({[](QWidget* pModal) {
            QTest::mouseClick(pModal->findChild<QPushButton*>("1"), Qt::LeftButton);
        }});
        f.m_window.GetAction(ID_EFFECT_ECHO)->trigger();
        ExpectFresh(f, "echo");
        QTest::keyClick(&f.m_window, Qt::Key_Z, Qt::ControlModifier);
        ExpectFresh(f, "Ctrl+Z");
    }
}

TEST(Repaint, DragBackAndForthAndScrollLeaveAFreshPicture) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    ASSERT_TRUE(f.m_app.OpenDocumentFile(SquareWave(f, "a.wav", 50000)));
    for (int y : {60, 300}) {
        SCOPED_TRACE(y);
        QTest::mousePress(f.Client(), Qt::LeftButton, {}, QPoint(200, y));
        for (int x : {240, 180, 120, 260, 201, 200, 150}) {
            QTest::mouseMove(f.Client(), QPoint(x, y));
        }
        QTest::mouseRelease(f.Client(), Qt::LeftButton, {}, QPoint(150, y));
        ExpectFresh(f, "a drag to and fro");
        QScrollBar* pBar = f.ScrollBar();
        pBar->triggerAction(QScrollBar::SliderPageStepAdd);
        ExpectFresh(f, "a page right");
        pBar->triggerAction(QScrollBar::SliderSingleStepSub);
        ExpectFresh(f, "a step left");
    }
}

TEST(Repaint, DeleteAndUndoLeaveAFreshPicture) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    ASSERT_TRUE(f.m_app.OpenDocumentFile(SquareWave(f, "a.wav", 50000)));
    f.ScrollBar()->triggerAction(QScrollBar::SliderPageStepAdd);
    Drag(f, 300, 100, 300);
    QTest::keyClick(&f.m_window, Qt::Key_Delete);
    ExpectFresh(f, "delete");
    QTest::keyClick(&f.m_window, Qt::Key_Z, Qt::ControlModifier);
    ExpectFresh(f, "Ctrl+Z");
    Drag(f, 50, 400, 60);
    QTest::keyClick(&f.m_window, Qt::Key_Delete);
    ExpectFresh(f, "delete in the overview");
    QTest::keyClick(&f.m_window, Qt::Key_Z, Qt::ControlModifier);
    ExpectFresh(f, "Ctrl+Z");
}

} // namespace
} // namespace mirelo::test
