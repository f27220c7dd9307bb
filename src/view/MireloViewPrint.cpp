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

CRowLayout RowsOf(int left, int top, int right, int bottom, int nPixelsPerFrame) {
    return CRowLayout{(bottom - top) / kRowHeight, (right - left) / nPixelsPerFrame};
}

} // namespace

void CMireloView::AttachPrinting(CPrintFramework* pFramework, CProfile* pLayoutProfile) {
    m_pPrintFramework = pFramework;
    m_pLayoutProfile = pLayoutProfile;
}

void CMireloView::SetPrintedRange(std::uint64_t nFirst, std::uint64_t nCount) {
    m_printedRange = std::make_pair(nFirst, nCount);
}

void CMireloView::GetPrintedRange(std::uint64_t& nFirst, std::uint64_t& nCount) {
    if (m_printedRange) {
        nFirst = m_printedRange->first;
        nCount = m_printedRange->second;
        return;
    }
    const unsigned nChannels = m_frame.GetChannels();
    const unsigned nBytes = m_frame.GetBitsPerSample() / 8;
    const std::uint64_t F =
        nChannels == 0 || nBytes == 0 ? 0 : m_doc.GetDataSize() / nChannels / nBytes;
    nFirst = 0;
    nCount = F;
    if (HasSelection() && !m_bPrintWholeSound) {
        GetSelectionFrames(nFirst, nCount);
    }
}

void CMireloView::PrintWaveMono8(CDC& dc, int, int left, int top, int right, int bottom,
                                 unsigned nPage) {
    PrintWaveRows(dc, 8, 1, left, top, right, bottom, nPage);
}
void CMireloView::PrintWaveMono16(CDC& dc, int, int left, int top, int right, int bottom,
                                  unsigned nPage) {
    PrintWaveRows(dc, 16, 1, left, top, right, bottom, nPage);
}
void CMireloView::PrintWaveStereo8(CDC& dc, int, int left, int top, int right, int bottom,
                                   unsigned nPage) {
    PrintWaveRows(dc, 8, 2, left, top, right, bottom, nPage);
}
void CMireloView::PrintWaveStereo16(CDC& dc, int, int left, int top, int right, int bottom,
                                    unsigned nPage) {
    PrintWaveRows(dc, 16, 2, left, top, right, bottom, nPage);
}

void CMireloView::PrintWaveRows(CDC& dc, int nBits, int nLanes, int left, int top, int right,
                                int bottom, unsigned nPage) {
    const std::uint8_t* pData = m_doc.LockData();
    if (pData == nullptr) {
        m_doc.UnlockData();
        return;
    }
    const int nSampleBytes = nBits / 8;
    const int nFrameBytes = nSampleBytes * nLanes;
    const std::uint64_t F =
        m_doc.GetDataSize() / static_cast<unsigned>(nLanes) / static_cast<unsigned>(nSampleBytes);
    const CRowLayout rows = RowsOf(left, top, right, bottom, m_nPixelsPerFrame);
    // An area under one row or one frame step holds nothing: the page stays empty.
    if (F == 0 || rows.nRows <= 0 || rows.nFramesPerRow <= 0 || nPage == 0) {
        m_doc.UnlockData();
        return;
    }
    std::uint64_t S = 0;
    std::uint64_t N = 0;
    GetPrintedRange(S, N);
    const std::uint64_t P = static_cast<std::uint64_t>(rows.nFramesPerRow);
    const std::uint64_t first = S + static_cast<std::uint64_t>(rows.nRows) * (nPage - 1) * P;
    // Every step reads a frame and its successor.
    const std::uint64_t end = std::min(S + N, F - 1);

    const int nLaneHeight = nLanes == 1 ? 256 : 128;
    const int aLaneTop[2] = {0, 129};
    const int A = nLaneHeight / 2 - 1;
    const int nWidth = m_nPixelsPerFrame * rows.nFramesPerRow;
    for (int r = 0; r < rows.nRows; ++r) {
        const int y = top + kRowHeight * r;
        int aCentre[2] = {0, 0};
        for (int l = 0; l < nLanes; ++l) {
            aCentre[l] = y + aLaneTop[l] + nLaneHeight / 2;
        }
        CPen old = dc.SelectPen(kCentrePen);
        for (int l = 0; l < nLanes; ++l) {
            dc.MoveTo(left, aCentre[l]);
            dc.LineTo(right, aCentre[l]);
        }
        dc.SelectPen(kWavePen);
        std::uint64_t t = first + static_cast<std::uint64_t>(r) * P;
        for (int x = 0; t < end && x < nWidth; x += m_nPixelsPerFrame, ++t) {
            const std::uint8_t* pFrame = pData + t * static_cast<std::uint64_t>(nFrameBytes);
            for (int l = 0; l < nLanes; ++l) {
                const int e0 = PrintedOffset(pFrame + l * nSampleBytes, nBits, A);
                const int e1 = PrintedOffset(pFrame + nFrameBytes + l * nSampleBytes, nBits, A);
                dc.MoveTo(left + x, aCentre[l] - e0);
                dc.LineTo(left + x + m_nPixelsPerFrame, aCentre[l] - e1);
            }
        }
        dc.SelectPen(old);
    }
    m_doc.UnlockData();
}

bool CMireloView::HoldsPrintedRow(int left, int top, int right, int bottom) {
    const CRowLayout rows = RowsOf(left, top, right, bottom, m_nPixelsPerFrame);
    return rows.nRows > 0 && rows.nFramesPerRow > 0;
}

unsigned CMireloView::CountPrintPages(int, int left, int top, int right, int bottom) {
    const CRowLayout rows = RowsOf(left, top, right, bottom, m_nPixelsPerFrame);
    if (rows.nRows <= 0 || rows.nFramesPerRow <= 0) {
        return 1;
    }
    std::uint64_t S = 0;
    std::uint64_t N = 0;
    GetPrintedRange(S, N);
    const std::uint64_t nPerPage =
        static_cast<std::uint64_t>(rows.nRows) * static_cast<std::uint64_t>(rows.nFramesPerRow);
    const std::uint64_t nPages = N / nPerPage + 1;
    return static_cast<unsigned>(std::min<std::uint64_t>(nPages, 0xffffffffu));
}

} // namespace mirelo
