// The printed waveform: rows 256 units high, 2 units per frame step, one or two lanes per row,
// each page continuing where the previous one ended; and the number of pages a range takes.

#include <algorithm>
#include <cstdlib>

#include "document/MireloDoc.h"
#include "platform/ByteOrder.h"
#include "platform/FrameReports.h"
#include "view/MireloView.h"

namespace mirelo {

namespace {

constexpr int kRowHeight = 256;
constexpr CPen kCentrePen{1, RGB(192, 192, 192)};
constexpr CPen kWavePen{1, RGB(0, 0, 0)};

// The offset of one sample from its lane's centre line, upwards.
inline int PrintedOffset(const std::uint8_t* p, int nBits, int A) {
    if (nBits == 8) {
        return DecodeSample8(p) * A / 128;
    }
    return DecodeSample16(p) * A / 32768;
}

struct CRowLayout {
    int nRows;
    int nFramesPerRow; // P
};

// Rounds down to whole rows and frame steps: an area 700 wide and 1000 high at 2 units a step
// holds 3 rows of 350 steps. Drawing and page counting both use it, so they agree on where pages
// break. nPixelsPerFrame must not be 0.
CRowLayout RowsOf(int nLeft, int nTop, int nRight, int nBottom, int nPixelsPerFrame) {
    return CRowLayout{(nBottom - nTop) / kRowHeight, (nRight - nLeft) / nPixelsPerFrame};
}

} // namespace

void CMireloView::AttachPrinting(CPrintFramework* pFramework, CProfile* pLayoutProfile) {
    m_pPrintFramework = pFramework;
    m_pLayoutProfile = pLayoutProfile;
}

void CMireloView::SetPrintedRange(std::uint64_t ullFirst, std::uint64_t ullCount) {
    m_printedRange = std::make_pair(ullFirst, ullCount);
}

// A range set through SetPrintedRange wins over everything else; next comes the selection, unless
// m_bPrintWholeSound is set, and last the whole sound. A set range is returned as it stands, not
// cut to the sound's length.
void CMireloView::GetPrintedRange(std::uint64_t& ullFirst, std::uint64_t& ullCount) {
    if (m_printedRange) {
        ullFirst = m_printedRange->first;
        ullCount = m_printedRange->second;
        return;
    }
    const unsigned nChannels = m_frame.GetChannels();
    const unsigned uBytes = m_frame.GetBitsPerSample() / 8;
    const std::uint64_t F =
        nChannels == 0 || uBytes == 0 ? 0 : m_doc.GetDataSize() / nChannels / uBytes;
    ullFirst = 0;
    ullCount = F;
    if (HasSelection() && !m_bPrintWholeSound) {
        GetSelectionFrames(ullFirst, ullCount);
    }
}

void CMireloView::PrintWaveMono8(CDC& dc, int, int nLeft, int nTop, int nRight, int nBottom,
                                 unsigned uPage) {
    PrintWaveRows(dc, 8, 1, nLeft, nTop, nRight, nBottom, uPage);
}
void CMireloView::PrintWaveMono16(CDC& dc, int, int nLeft, int nTop, int nRight, int nBottom,
                                  unsigned uPage) {
    PrintWaveRows(dc, 16, 1, nLeft, nTop, nRight, nBottom, uPage);
}
void CMireloView::PrintWaveStereo8(CDC& dc, int, int nLeft, int nTop, int nRight, int nBottom,
                                   unsigned uPage) {
    PrintWaveRows(dc, 8, 2, nLeft, nTop, nRight, nBottom, uPage);
}
void CMireloView::PrintWaveStereo16(CDC& dc, int, int nLeft, int nTop, int nRight, int nBottom,
                                    unsigned uPage) {
    PrintWaveRows(dc, 16, 2, nLeft, nTop, nRight, nBottom, uPage);
}

// Draws one page, counted from 1, by joining each frame to the next with a line in every lane.
// Each way out after LockData calls UnlockData, even when the lock gave null, and a new early
// return must do the same.
void CMireloView::PrintWaveRows(CDC& dc, int nBits, int nLanes, int nLeft, int nTop, int nRight,
                                int nBottom, unsigned uPage) {
    const std::uint8_t* pData = m_doc.LockData();
    if (pData == nullptr) {
        m_doc.UnlockData();
        return;
    }
    const int nSampleBytes = nBits / 8;
    const int nFrameBytes = nSampleBytes * nLanes;
    const std::uint64_t F =
        m_doc.GetDataSize() / static_cast<unsigned>(nLanes) / static_cast<unsigned>(nSampleBytes);
    const CRowLayout rows = RowsOf(nLeft, nTop, nRight, nBottom, m_nPixelsPerFrame);
    // An area under one row or one frame step holds nothing: the page stays empty.
    if (F == 0 || rows.nRows <= 0 || rows.nFramesPerRow <= 0 || uPage == 0) {
        m_doc.UnlockData();
        return;
    }
    std::uint64_t S = 0;
    std::uint64_t N = 0;
    GetPrintedRange(S, N);
    const std::uint64_t P = static_cast<std::uint64_t>(rows.nFramesPerRow);
    // With 3 rows of 350 steps, page 2 starts 1050 frames after S.
    const std::uint64_t ullFirst = S + static_cast<std::uint64_t>(rows.nRows) * (uPage - 1) * P;
    // Every step reads a frame and its successor.
    const std::uint64_t ullEnd = std::min(S + N, F - 1);

    // A mono lane is 256 high with its centre at 128 and A at 127; stereo lanes are 128 high with
    // centres at 64 and 193 and A at 63.
    const int nLaneHeight = nLanes == 1 ? 256 : 128;
    const int aLaneTop[2] = {0, 129};
    const int A = nLaneHeight / 2 - 1;
    const int nWidth = m_nPixelsPerFrame * rows.nFramesPerRow;
    for (int r = 0; r < rows.nRows; ++r) {
        const int y = nTop + kRowHeight * r;
        int aCentre[2] = {0, 0};
        for (int l = 0; l < nLanes; ++l) {
            aCentre[l] = y + aLaneTop[l] + nLaneHeight / 2;
        }
        // Only this first call's result is kept: it is the caller's pen, put back at the end of
        // the row.
        CPen old = dc.SelectPen(kCentrePen);
        for (int l = 0; l < nLanes; ++l) {
            dc.MoveTo(nLeft, aCentre[l]);
            dc.LineTo(nRight, aCentre[l]);
        }
        dc.SelectPen(kWavePen);
        std::uint64_t t = ullFirst + static_cast<std::uint64_t>(r) * P;
        // The last step of a row ends on the frame the next row starts with, so the wave runs on
        // without a gap. Rows past ullEnd keep just their centre lines.
        for (int x = 0; t < ullEnd && x < nWidth; x += m_nPixelsPerFrame, ++t) {
            const std::uint8_t* pFrame = pData + t * static_cast<std::uint64_t>(nFrameBytes);
            for (int l = 0; l < nLanes; ++l) {
                const int nE0 = PrintedOffset(pFrame + l * nSampleBytes, nBits, A);
                const int nE1 = PrintedOffset(pFrame + nFrameBytes + l * nSampleBytes, nBits, A);
                dc.MoveTo(nLeft + x, aCentre[l] - nE0);
                dc.LineTo(nLeft + x + m_nPixelsPerFrame, aCentre[l] - nE1);
            }
        }
        dc.SelectPen(old);
    }
    m_doc.UnlockData();
}

// The same size test that makes PrintWaveRows leave a page empty.
bool CMireloView::HoldsPrintedRow(int nLeft, int nTop, int nRight, int nBottom) {
    const CRowLayout rows = RowsOf(nLeft, nTop, nRight, nBottom, m_nPixelsPerFrame);
    return rows.nRows > 0 && rows.nFramesPerRow > 0;
}

// Never returns 0: an empty range or an area too small for a row still takes one page. With 1050
// steps a page, 2000 frames give 2000 / 1050 + 1 = 2.
unsigned CMireloView::CountPrintPages(int, int nLeft, int nTop, int nRight, int nBottom) {
    const CRowLayout rows = RowsOf(nLeft, nTop, nRight, nBottom, m_nPixelsPerFrame);
    if (rows.nRows <= 0 || rows.nFramesPerRow <= 0) {
        return 1;
    }
    std::uint64_t S = 0;
    std::uint64_t N = 0;
    GetPrintedRange(S, N);
    const std::uint64_t ullPerPage =
        static_cast<std::uint64_t>(rows.nRows) * static_cast<std::uint64_t>(rows.nFramesPerRow);
    const std::uint64_t ullPages = N / ullPerPage + 1;
    // Capped before the cast, so a huge count cannot wrap to a small one.
    return static_cast<unsigned>(std::min<std::uint64_t>(ullPages, 0xffffffffu));
}

} // namespace mirelo
