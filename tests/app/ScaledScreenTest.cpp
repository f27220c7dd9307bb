// The editor on a scaled screen: run by ctest at QT_SCALE_FACTOR 1.25, 1.5 and 2 on an offscreen
// screen of 1600 by 1000 device pixels with window frames (scaled_screen.json), where the
// available area is 1280x800, 1066x666 and 800x500 logical pixels. The first window and every
// dialog fit the area; the selection and its readouts are those of the unscaled editor, in
// logical pixels, and the waveform is drawn at the scale.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>

#include "platform/qt/QtPrintShell.h"
#include "res/CommandIds.h"
#include "tests/app/EditorFixture.h"

namespace mirelo::test {
namespace {

double Scale() {
    return qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
}

QRect Available(QWidget* pWindow) {
    return pWindow->screen()->availableGeometry();
}

// Started as the program starts it, with the window's own first size (the fixture's Start
// sets a size of its own afterwards).
bool StartAsTheProgram(CEditorFixture& f) {
    int nExit = 0;
    if (!f.m_app.InitInstance({}, nExit)) {
        return false;
    }
    bool bShown = QTest::qWaitForWindowExposed(&f.m_window);
    f.Idle();
    return bShown;
}

TEST(ScaledScreen, TheScreenIsTheOneAsked) {
    ASSERT_GT(Scale(), 1.0) << "run through ctest, which sets QT_SCALE_FACTOR";
    QScreen* pScreen = QGuiApplication::primaryScreen();
    EXPECT_EQ(pScreen->devicePixelRatio(), Scale());
    EXPECT_EQ(pScreen->availableGeometry().width(), qRound(1600 / Scale()));
    EXPECT_EQ(pScreen->availableGeometry().height(), qRound(1000 / Scale()));
}

// 900 by 600 is the first size; where the area is smaller it is the area less the frame.
TEST(ScaledScreen, TheFirstWindowFitsTheAvailableArea) {
    CEditorFixture f;
    ASSERT_TRUE(StartAsTheProgram(f));
    const QRect area = Available(&f.m_window);
    const QSize frame = f.m_window.frameGeometry().size() - f.m_window.size();
    EXPECT_TRUE(area.contains(f.m_window.frameGeometry()))
        << "frame " << f.m_window.frameGeometry().width() << "x"
        << f.m_window.frameGeometry().height() << " in " << area.width() << "x" << area.height();
    EXPECT_EQ(f.m_window.width(), std::min(900, area.width() - frame.width()));
    EXPECT_EQ(f.m_window.height(), std::min(600, area.height() - frame.height()));
    // The status bar and the scroll bar are inside the window, and so on the screen.
    const QRect inside = f.m_window.rect();
    QStatusBar* pStatus = f.m_window.statusBar();
    EXPECT_TRUE(pStatus->isVisible());
    EXPECT_TRUE(inside.contains(QRect(pStatus->mapTo(&f.m_window, QPoint(0, 0)), pStatus->size())));
    QScrollBar* pScroll = f.ScrollBar();
    ASSERT_NE(pScroll, nullptr);
    EXPECT_TRUE(inside.contains(QRect(pScroll->mapTo(&f.m_window, QPoint(0, 0)), pScroll->size())));
}

// Each window a command opens, seen while it is shown.
TEST(ScaledScreen, DialogsFitTheAvailableArea) {
    CEditorFixture f;
    CQtPrintShell printShell(&f.m_window, f.m_window.GetMessageBox(), &f.m_profile);
    f.m_app.AttachPrintShell(&printShell);
    ASSERT_TRUE(f.Start());
    std::string strPath = f.MakeWav("tone.wav", 1, 8000, 8, Bytes(8000, 0x90));
    ASSERT_TRUE(f.m_app.OpenDocumentFile(strPath));
    f.Idle();
    struct CCase {
        const char* pszName;
        int nID;
    } aCases[] = {{"about", ID_APP_ABOUT},
                  {"open", ID_FILE_OPEN},
                  {"save as", ID_FILE_SAVE_AS},
                  {"page layout", ID_FILE_PAGE_LAYOUT},
                  {"print preview", ID_FILE_PRINT_PREVIEW},
                  {"print", ID_FILE_PRINT},
                  {"devices", ID_PCM_DEVICE},
                  {"echo", ID_EFFECT_ECHO},
                  {"voice changer", ID_EFFECT_VOICE_CHANGER}};
    for (const CCase& c : aCases) {
        bool bSeen = false;
        QRect frame;
        QRect area;
        WhenModal([&](QWidget* pModal) {
            bSeen = true;
            frame = pModal->frameGeometry();
            area = Available(pModal);
            pModal->close();
        });
        QAction* pAction = f.m_window.GetAction(c.nID);
        ASSERT_NE(pAction, nullptr) << c.pszName;
        f.Idle();
        ASSERT_TRUE(pAction->isEnabled()) << c.pszName;
        pAction->trigger();
        f.Idle();
        ASSERT_TRUE(bSeen) << c.pszName;
        EXPECT_TRUE(area.contains(frame))
            << c.pszName << ": " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
            << frame.height() << " in " << area.width() << "x" << area.height();
    }
    // The help window is no dialog, and no modal one.
    QAction* pHelp = f.m_window.GetAction(ID_HELP_FINDER);
    ASSERT_NE(pHelp, nullptr);
    pHelp->trigger();
    f.Idle();
    bool bHelp = false;
    for (QWidget* pWindow : QApplication::topLevelWidgets()) {
        if (pWindow != &f.m_window && pWindow->isVisible()) {
            bHelp = true;
            EXPECT_TRUE(Available(pWindow).contains(pWindow->frameGeometry()))
                << pWindow->frameGeometry().width() << "x" << pWindow->frameGeometry().height();
        }
    }
    EXPECT_TRUE(bHelp);
}

// The drag of the unscaled editor's test: 50 logical columns of 10 frames at 11025 Hz.
TEST(ScaledScreen, SelectionAndReadoutsAreInLogicalPixels) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    const int nWidth = f.Client()->width();
    Bytes data(static_cast<std::size_t>(nWidth) * 10);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(128 + 100 * ((i / 20) % 2 ? 1 : -1));
    }
    ASSERT_TRUE(f.m_app.OpenDocumentFile(f.MakeWav("drag.wav", 1, 11025, 8, data)));
    f.Idle();
    QTest::mousePress(f.Client(), Qt::LeftButton, {}, QPoint(100, 80));
    QTest::mouseMove(f.Client(), QPoint(130, 80));
    QTest::mouseMove(f.Client(), QPoint(150, 80));
    QTest::mouseRelease(f.Client(), Qt::LeftButton, {}, QPoint(150, 80));
    f.Idle();
    EXPECT_EQ(f.Pane(ID_INDICATOR_TIME), "45.351mS");
    EXPECT_EQ(f.Pane(ID_INDICATOR_FREQUENCY), "22.050Hz");
    const QImage& surface = f.m_window.GetViewWindow()->GetSurface();
    EXPECT_EQ(surface.pixel(99, 30), qRgb(255, 255, 255));
    EXPECT_EQ(surface.pixel(100, 30), qRgb(0, 0, 0));
    EXPECT_EQ(surface.pixel(149, 30), qRgb(0, 0, 0));
    EXPECT_EQ(surface.pixel(150, 30), qRgb(255, 255, 255));
    // On the screen the band covers the same logical columns, in device pixels at the scale;
    // columns a pixel inside each edge are clear of the edges' smoothing.
    QImage shown = f.Client()->grab().toImage();
    EXPECT_EQ(shown.devicePixelRatio(), Scale());
    auto Device = [](int n) { return static_cast<int>(n * Scale()); };
    EXPECT_EQ(shown.width(), qRound(nWidth * Scale()));
    EXPECT_EQ(shown.pixel(Device(98), Device(30)), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(Device(101), Device(30)), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(Device(148), Device(30)), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(Device(151), Device(30)), qRgb(255, 255, 255));
}

} // namespace
} // namespace mirelo::test
