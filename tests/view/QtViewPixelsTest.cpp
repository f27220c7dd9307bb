// The view painted by the editor's own view window into its surface, compared pixel for pixel
// with a reference drawing made from the drawing rules, for every format; and the detail pane
// of a full-scale square wave, whose steep edges show where each line starts and ends.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

#include <string>

#include "document/MireloDoc.h"
#include "platform/SnapshotDir.h"
#include "platform/qt/QtViewWindow.h"
#include "res/CommandIds.h"
#include "support/FakeWaveSystem.h"
#include "support/MemoryProfile.h"
#include "support/WavGen.h"
#include "view/MireloView.h"
#include "view/ReferenceView.h"
#include "view/ViewFakes.h"
#include "view/ViewFixture.h"

namespace mirelo::test {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A view on a real document in the editor's view window, with a 640 x 480 client area.
class CQtViewFixture {
public:
    CQtViewFixture()
        : m_snapshots(m_dir.File("state")), m_doc(m_frame, m_box, nullptr, m_snapshots),
          m_view(m_doc, m_frame) {
        m_doc.AttachDevices(&m_system, &m_profile);
        m_view.Create(&m_window);
        m_window.SetView(&m_view);
        m_window.setAttribute(Qt::WA_DontShowOnScreen);
        m_window.resize(kWidth, kHeight + m_window.findChild<QScrollBar*>()->sizeHint().height());
        m_window.show();
        QCoreApplication::processEvents();
    }

    bool Load(std::uint16_t nChannels, std::uint16_t wBits, const Bytes& data) {
        m_data = data;
        std::string strPath = m_dir.File("sound" + std::to_string(++m_nFiles) + ".wav");
        WriteFile(strPath, PcmWave(nChannels, 22050, wBits, data));
        if (!m_doc.OpenDocumentFile(strPath)) {
            return false;
        }
        m_view.OnInitialUpdate();
        Paint();
        return true;
    }

    void Paint() {
        m_window.Invalidate();
        m_window.GetClientWidget()->repaint();
    }

    CReferenceInput Reference() {
        CReferenceInput in;
        CRect rc = m_window.GetClientRect();
        in.nWidth = rc.Width();
        in.nHeight = rc.Height();
        in.nCxFrame = m_window.GetFrameWidth();
        in.nChannels = m_frame.GetChannels();
        in.uBits = m_frame.GetBitsPerSample();
        in.pData = m_data.data();
        in.dwSize = static_cast<std::uint32_t>(m_data.size());
        in.nFirstFrame = m_view.m_nFirstFrame;
        in.crMenu = m_window.GetSysColor(ESysColor::Menu);
        in.crLight = m_window.GetSysColor(ESysColor::ButtonHighlight);
        in.crDark = m_window.GetSysColor(ESysColor::ButtonShadow);
        in.nSelPane = m_view.m_nSelPane;
        in.nAnchorX = m_view.m_nAnchorX;
        in.nCurrentX = m_view.m_nCurrentX;
        return in;
    }

    // The number of pixels of the surface that differ from the reference; the first few are
    // reported.
    int CountDifferences(const CReferenceView& ref, const CRect& rc) {
        const QImage& surface = m_window.GetSurface();
        int nDiffs = 0;
        for (int y = rc.nTop; y < rc.nBottom; ++y) {
            for (int x = rc.nLeft; x < rc.nRight; ++x) {
                QRgb got = surface.pixel(x, y);
                COLORREF cr = ref.At(x, y);
                if (got != qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr))) {
                    if (++nDiffs <= 5) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << got
                                      << ", the rules give " << cr;
                    }
                }
            }
        }
        return nDiffs;
    }

    // Declared before the document, whose devices they outlive.
    CFakeWaveSystem m_system;
    CMemoryProfile m_profile;
    CTempDir m_dir;
    CSnapshotDir m_snapshots;
    CSilentMessageBox m_box;
    CFakeFrame m_frame;
    CMireloDoc m_doc;
    CQtViewWindow m_window;
    CMireloView m_view;
    Bytes m_data;
    int m_nFiles = 0;
};

// Five frames at +32767, five at -32768, over and over.
Bytes SquareWave16(int nFrames) {
    std::vector<std::int16_t> aSamples;
    for (int i = 0; i < nFrames; ++i) {
        aSamples.push_back((i / 5) % 2 == 0 ? 32767 : -32768);
    }
    return Samples16(aSamples);
}

bool IsBlack(const QImage& image, int x, int y) {
    return image.pixel(x, y) == qRgb(0, 0, 0);
}

TEST(QtViewPixels, SquareWaveEdgesStartAtTheirFirstFrameAndStopBeforeTheNext) {
    CQtViewFixture f;
    ASSERT_EQ(f.m_window.GetClientRect(), (CRect{0, 0, kWidth, kHeight}));
    ASSERT_TRUE(f.Load(1, 16, SquareWave16(2000)));
    const QImage& s = f.m_window.GetSurface();
    // Detail pane (0, 162, 640, 480): y0 = 321, A = 158; +32767 is drawn at row 164 and
    // -32768 at row 479. The fall from frame 4 to 5 runs from (8, 164) towards (10, 479): 315
    // rows, x = 8 + 2 (y - 164) / 315 rounded: column 8 for rows 164-242, 9 for 243-400, 10
    // for 401-478.
    // Row 164 also holds the high run before it.
    EXPECT_TRUE(IsBlack(s, 8, 164));
    for (int y = 165; y <= 478; ++y) {
        int x = y <= 242 ? 8 : y <= 400 ? 9 : 10;
        for (int c = 7; c <= 11; ++c) {
            EXPECT_EQ(IsBlack(s, c, y), c == x) << c << "," << y;
        }
    }
    // The rise from frame 9 to 10 starts on its first pixel (18, 479) and stops before
    // (20, 164): column 18 for rows 479-401, 19 for 400-243, 20 for 242-165.
    EXPECT_TRUE(IsBlack(s, 18, 479));
    EXPECT_TRUE(IsBlack(s, 18, 401));
    EXPECT_FALSE(IsBlack(s, 19, 401));
    EXPECT_TRUE(IsBlack(s, 19, 400));
    EXPECT_TRUE(IsBlack(s, 19, 243));
    EXPECT_TRUE(IsBlack(s, 20, 242));
    EXPECT_TRUE(IsBlack(s, 20, 165));
    EXPECT_FALSE(IsBlack(s, 21, 165));
    // The low run: frames 5 to 9 on row 479 from x = 10 to 18.
    for (int x = 10; x <= 18; ++x) {
        EXPECT_TRUE(IsBlack(s, x, 479)) << x;
    }
    CReferenceView ref(f.Reference());
    EXPECT_EQ(f.CountDifferences(ref, f.m_view.m_rcDetail), 0);
}

struct CFormatCase {
    const char* pszName;
    std::uint16_t nChannels;
    std::uint16_t wBits;
    std::size_t iBytes;
    int nFirstFrame;
};

const CFormatCase kFormatCases[] = {
    {"Mono8", 1, 8, 6400, 0},
    {"Mono16", 1, 16, 2 * 6401, 0},
    {"Stereo8", 2, 8, 2 * 100, 0},
    {"Stereo16", 2, 16, 4 * 100000, 0},
    {"Mono8Scrolled", 1, 8, 20000, 5000},
    {"Stereo16Scrolled", 2, 16, 4 * 7777, 7000},
    {"OneFrame", 1, 16, 2, 0},
    {"TwoFrames", 2, 8, 4, 0},
};

class QtViewFormat : public testing::TestWithParam<CFormatCase> {};

TEST_P(QtViewFormat, SurfaceIsTheReferenceDrawing) {
    const CFormatCase& c = GetParam();
    CQtViewFixture f;
    ASSERT_TRUE(f.Load(c.nChannels, c.wBits, PatternBytes(c.iBytes, 7)));
    if (c.nFirstFrame != 0) {
        // The thumb at nFirstFrame's share of 1000 lands on a frame near it; the reference
        // reads the frame the view took.
        const std::int64_t F = static_cast<std::int64_t>(c.iBytes) / (c.wBits / 8) / c.nChannels;
        f.m_view.OnHScroll(SB_THUMBTRACK,
                           static_cast<int>(c.nFirstFrame * 1000 / (F - kWidth / 2)));
        ASSERT_NE(f.m_view.m_nFirstFrame, 0);
    }
    // A selection in the overview, so that the band is part of the picture.
    f.m_view.OnLButtonDown(100, 40);
    f.m_view.OnMouseMove(180, 40);
    f.m_view.OnLButtonUp(180, 40);
    f.Paint();
    CReferenceView ref(f.Reference());
    EXPECT_EQ(f.CountDifferences(ref, f.m_window.GetClientRect()), 0);
    // What the window shows is its surface.
    EXPECT_EQ(f.m_window.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32),
              f.m_window.GetSurface());
}

// The line is drawn over the surface as it is and taken off again: while it shows, the surface
// is the reference drawing with the line's columns inverted, and once playback stops it is the
// reference drawing itself, also after a paint and a scroll in between.
TEST(QtViewPixels, PositionLineLeavesNoTrace) {
    for (std::uint16_t nChannels : std::initializer_list<std::uint16_t>{1, 2}) {
        SCOPED_TRACE(nChannels);
        CQtViewFixture f;
        ASSERT_TRUE(f.Load(nChannels, 16, PatternBytes(4u * nChannels * 20000, 3)));
        const std::uint32_t dwFrameBytes = 2u * nChannels;
        f.m_view.OnPcmPlay();
        ASSERT_EQ(f.m_view.m_nTransport, 2);
        for (std::uint32_t dwFrame : {0u, 150u, 151u, 5000u, 39000u}) {
            SCOPED_TRACE(dwFrame);
            f.m_system.m_dwPosition = dwFrame * dwFrameBytes;
            f.m_view.OnTimer();
            CReferenceInput in = f.Reference();
            in.llLineFrame = dwFrame;
            EXPECT_EQ(f.CountDifferences(CReferenceView(in), f.m_window.GetClientRect()), 0);
        }
        // A paint and a scroll step while the line shows.
        f.m_system.m_dwPosition = 200 * dwFrameBytes;
        f.m_view.OnTimer();
        f.Paint();
        f.m_view.OnHScroll(SB_LINERIGHT, 0);
        f.m_view.OnHScroll(SB_LINERIGHT, 0);
        CReferenceInput in = f.Reference();
        in.llLineFrame = 200;
        EXPECT_EQ(f.CountDifferences(CReferenceView(in), f.m_view.m_rcDetail), 0);
        f.m_view.OnPcmStop();
        EXPECT_EQ(f.m_view.m_nTransport, 0);
        EXPECT_EQ(f.CountDifferences(CReferenceView(f.Reference()), f.m_view.m_rcOverview), 0);
        EXPECT_EQ(f.CountDifferences(CReferenceView(f.Reference()), f.m_view.m_rcDetail), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, QtViewFormat, testing::ValuesIn(kFormatCases),
                         [](const testing::TestParamInfo<CFormatCase>& paramInfo) {
                             return std::string(paramInfo.param.pszName);
                         });

} // namespace
} // namespace mirelo::test
