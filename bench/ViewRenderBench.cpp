// The waveform view on a one-hour 44,100 Hz 16-bit stereo sound, drawn by the Qt drawing
// context into the view window's surface at 1920 pixels wide: a full paint (the overview from
// its min/max summary), the first paint after an open (which builds the summary), a press in a
// pane (which repaints all), the summary's build alone and a plain scan of every frame for
// comparison, a scroll step and a drag step (neither repaints the overview); and at every zoom
// level of the detail pane a full paint and a zoom step (the wheel with Ctrl, which redraws the
// detail pane and the strip).

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include <QPainter>

#include "app/MainFrame.h"
#include "document/MireloDoc.h"
#include "document/WaveSummary.h"
#include "platform/SnapshotDir.h"
#include "platform/qt/QtDrawContext.h"
#include "platform/qt/QtViewWindow.h"
#include "view/MireloView.h"

#include "BenchDocument.h"
#include "QtBenchMain.h"

namespace mirelo {
namespace {

constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kBytes = kRate * 3600 * 4;
constexpr std::uint64_t kWidth = 1920;

// The first level at which the whole sound fits 1920 pixels.
constexpr int MaxZoomLevel() {
    int n = 1;
    while ((kWidth << (n - 1)) < kBytes / 4) {
        ++n;
    }
    return n;
}

using bench::CNullBox;
using bench::CNullDisplay;

using bench::CMemoryDoc;

struct CSetup {
    CSetup()
        : frame(display),
          snapshots(std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                    "/mirelo-bench"),
          doc(frame, box, snapshots, kBytes), view(doc, frame) {
        frame.ShowFormat(kRate, 2, 16);
        window.resize(1920, 1000);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        QCoreApplication::processEvents();
        view.Create(&window);
        window.SetView(&view);
        view.OnInitialUpdate();
        Paint();
    }
    void Paint() {
        QImage image(window.GetClientWidget()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        CQtDC dc(painter);
        view.OnDraw(dc);
    }
    CNullDisplay display;
    CMainFrame frame;
    CNullBox box;
    CSnapshotDir snapshots;
    CMemoryDoc doc;
    CQtViewWindow window;
    CMireloView view;
};

// Made by the first benchmark that needs it and destroyed by main while the application
// object still exists: a window outliving it crashes at exit.
std::unique_ptr<CSetup> g_pSetup;

CSetup& Setup() {
    if (!g_pSetup) {
        g_pSetup = std::make_unique<CSetup>();
    }
    return *g_pSetup;
}

void BM_FullPaint(benchmark::State& state) {
    CSetup& s = Setup();
    for (auto _ : state) {
        s.Paint();
    }
    state.counters["frames"] = static_cast<double>(kBytes / 4);
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// An open resets the view and drops the summary; the next paint builds it.
void BM_FirstPaintAfterOpen(benchmark::State& state) {
    CSetup& s = Setup();
    for (auto _ : state) {
        s.view.OnInitialUpdate();
        s.Paint();
    }
}
BENCHMARK(BM_FirstPaintAfterOpen)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_PressInAPane(benchmark::State& state) {
    CSetup& s = Setup();
    for (auto _ : state) {
        s.view.OnLButtonDown(500, 100);
        s.view.OnLButtonUp(500, 100);
        s.Paint();
    }
}
BENCHMARK(BM_PressInAPane)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_SummaryBuild(benchmark::State& state) {
    CSetup& s = Setup();
    std::size_t iBytes = 0;
    for (auto _ : state) {
        CWaveSummary summary;
        summary.Update(s.doc.LockData(), kBytes, 16, 2);
        iBytes = summary.GetMemoryBytes();
        benchmark::DoNotOptimize(iBytes);
    }
    state.counters["summary_bytes"] = static_cast<double>(iBytes);
    state.counters["summary_share_%"] = 100.0 * static_cast<double>(iBytes) / kBytes;
}
BENCHMARK(BM_SummaryBuild)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// What the overview cost when every paint visited every frame: the extremes of 1920 columns
// by a plain scan.
void BM_PlainScanOfEveryFrame(benchmark::State& state) {
    CSetup& s = Setup();
    const std::uint32_t F = kBytes / 4;
    const std::uint32_t dwStep = F % 1920 == 0 ? F / 1920 : F / 1920 + 1;
    const std::uint8_t* pData = s.doc.LockData();
    for (auto _ : state) {
        int nSum = 0;
        for (std::uint32_t p = 0; p + dwStep <= F; p += dwStep) {
            int aMin[2] = {0, 0};
            int aMax[2] = {0, 0};
            for (std::uint32_t f = p; f < p + dwStep; ++f) {
                for (int c = 0; c < 2; ++c) {
                    std::int16_t v;
                    std::memcpy(&v, pData + 4 * static_cast<std::size_t>(f) + 2 * c, 2);
                    aMin[c] = v < aMin[c] ? v : aMin[c];
                    aMax[c] = v > aMax[c] ? v : aMax[c];
                }
            }
            nSum += aMin[0] + aMax[0] + aMin[1] + aMax[1];
        }
        benchmark::DoNotOptimize(nSum);
    }
}
BENCHMARK(BM_PlainScanOfEveryFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ScrollStep(benchmark::State& state) {
    CSetup& s = Setup();
    int nCode = SB_LINERIGHT;
    for (auto _ : state) {
        s.view.OnHScroll(nCode, 0);
        nCode = nCode == SB_LINERIGHT ? SB_LINELEFT : SB_LINERIGHT;
    }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

void BM_ThumbTrackStep(benchmark::State& state) {
    CSetup& s = Setup();
    int nPos = 0;
    for (auto _ : state) {
        s.view.OnHScroll(SB_THUMBTRACK, nPos);
        nPos = (nPos + 37) % 1000;
    }
}
BENCHMARK(BM_ThumbTrackStep)->Unit(benchmark::kMicrosecond);

void BM_DragStep(benchmark::State& state) {
    CSetup& s = Setup();
    s.view.OnLButtonDown(500, 100);
    int x = 500;
    for (auto _ : state) {
        x = x == 900 ? 500 : x + 4;
        s.view.OnMouseMove(x, 100);
    }
    s.view.OnLButtonUp(x, 100);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

// The detail pane in the middle of the sound at one zoom level.
void ShowZoomLevel(CSetup& s, int nLevel) {
    s.view.m_nZoomLevel = nLevel;
    s.view.m_nFirstFrame = static_cast<int>(kBytes / 4 / 2);
    s.Paint();
}

void BM_FullPaintAtZoomLevel(benchmark::State& state) {
    CSetup& s = Setup();
    const int nLevel = static_cast<int>(state.range(0));
    ShowZoomLevel(s, nLevel);
    if (s.view.m_nZoomLevel != nLevel) {
        state.SkipWithError("no such level");
        return;
    }
    for (auto _ : state) {
        s.Paint();
    }
    state.counters["frames_per_pixel"] = static_cast<double>(s.view.GetFramesPerPixel());
    ShowZoomLevel(s, 0);
}
BENCHMARK(BM_FullPaintAtZoomLevel)
    ->DenseRange(0, MaxZoomLevel())
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// One notch of the wheel with Ctrl at the middle of the pane: out to the next level and back
// in, a step each, from the level given.
void BM_ZoomStep(benchmark::State& state) {
    CSetup& s = Setup();
    const int nLevel = static_cast<int>(state.range(0));
    ShowZoomLevel(s, nLevel);
    const int y = s.view.m_rcDetail.nTop + 10;
    int nDelta = -120;
    for (auto _ : state) {
        s.view.OnMouseWheel(MK_CONTROL, nDelta, static_cast<int>(kWidth / 2), y);
        nDelta = -nDelta;
    }
    ShowZoomLevel(s, 0);
}
BENCHMARK(BM_ZoomStep)
    ->DenseRange(0, MaxZoomLevel() - 1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace
} // namespace mirelo

int main(int argc, char** argv) {
    return mirelo::bench::RunQtBenchmarks(argc, argv, [] { mirelo::g_pSetup.reset(); });
}
