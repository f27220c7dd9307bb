// Printing: one full A4 page of 16-bit stereo at the default layout and 600 dpi drawn into a PDF
// (the time, and the bytes the page adds to the file), and the preview of a one-hour 44,100 Hz
// stereo sound opening on its first page (the time, and the memory beyond the sound's).

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <QPrinter>

#include "app/MainFrame.h"
#include "document/MireloDoc.h"
#include "platform/SnapshotDir.h"
#include "platform/qt/QtPrintPreview.h"
#include "platform/qt/QtPrinterJob.h"
#include "view/MireloView.h"

#include "BenchDocument.h"
#include "QtBenchMain.h"

namespace mirelo {
namespace {

constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kHourBytes = kRate * 3600 * 4;

using bench::CNullBox;
using bench::CNullDisplay;

using bench::CMemoryDoc;

std::string TempDir() {
    return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
}

struct CSetup {
    explicit CSetup(std::uint32_t dwBytes)
        : frame(display), snapshots(TempDir() + "/mirelo-bench"),
          doc(frame, box, snapshots, dwBytes), view(doc, frame) {
        frame.ShowFormat(kRate, 2, 16);
    }
    CNullDisplay display;
    CMainFrame frame;
    CNullBox box;
    CSnapshotDir snapshots;
    CMemoryDoc doc;
    CMireloView view;
};

// Prints uPages pages (or none) into a PDF at 600 dpi on A4; its size in bytes.
std::uintmax_t PrintPdf(CMireloView& view, const std::string& strPath, unsigned uPages,
                        CPrinterGeometry* pGeometry = nullptr) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(strPath));
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    CQtPrinterJob job(printer);
    job.Start();
    if (pGeometry != nullptr) {
        *pGeometry = GeometryOf(printer);
    }
    for (unsigned uPage = 1; uPage <= uPages; ++uPage) {
        if (uPage > 1) {
            job.NewSheet();
        }
        CPrintInfo info;
        info.m_uCurPage = uPage;
        view.OnPrint(job.GetDC(), info);
        job.PageDone(uPage);
    }
    job.Finish(EPrintResult::Printed);
    return std::filesystem::file_size(strPath);
}

void BM_PdfPage(benchmark::State& state) {
    // Two full pages' worth of sound, so that page 1 is full.
    static CSetup s(2 * 60000 * 4);
    const std::string strPath = TempDir() + "/mirelo-bench-page.pdf";
    const std::uintmax_t nBlank = PrintPdf(s.view, strPath, 0);
    std::uintmax_t nOne = 0;
    for (auto _ : state) {
        nOne = PrintPdf(s.view, strPath, 1);
    }
    CPrinterGeometry g;
    PrintPdf(s.view, strPath, 0, &g);
    const int W = g.page.nCx - 472;
    const int H = g.page.nCy - 472;
    state.counters["rows"] = H / 256;
    state.counters["steps"] = W / 2;
    state.counters["page_bytes"] = static_cast<double>(nOne - nBlank);
    std::filesystem::remove(strPath);
}
BENCHMARK(BM_PdfPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_PreviewHourFirstPage(benchmark::State& state) {
    static CSetup s(kHourBytes);
    const long nBefore = PeakKb();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const CPrinterGeometry geometry = GeometryOf(printer);
    long nInk = 0;
    for (auto _ : state) {
        CQtPrintPreview preview(nullptr, s.view, geometry, nullptr);
        preview.setAttribute(Qt::WA_DontShowOnScreen);
        preview.show();
        // The first page is drawn as the window first paints.
        QImage image = preview.grab().toImage();
        state.PauseTiming();
        nInk = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                nInk += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
            }
        }
        state.ResumeTiming();
    }
    // Dark pixels on the picture: the page's waveform was drawn.
    state.counters["ink_pixels"] = static_cast<double>(nInk);
    state.counters["peak_kb"] = static_cast<double>(PeakKb());
    state.counters["sound_kb"] = kHourBytes / 1024.0;
    state.counters["peak_over_sound_kb"] = static_cast<double>(PeakKb() - nBefore);
}
BENCHMARK(BM_PreviewHourFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace mirelo

int main(int argc, char** argv) {
    return mirelo::bench::RunQtBenchmarks(argc, argv, [] {});
}
