// The labels in a printed page's margins, so that a stack of pages can be put in order and read
// against the sound: the document's name and "N / M" above the rows, and left of each row that
// shows sound the time of its first frame (m:ss.mmm, h:mm:ss.mmm from one hour, truncated to the
// millisecond), with L and R beside a stereo row's lanes. A label is drawn only where its margin
// holds it whole, inside the printable area and clear of the others; the rows never move, so a
// page without margins prints as it would without labels.

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "document/MireloDoc.h"
#include "platform/FrameReports.h"
#include "view/MireloView.h"

namespace mirelo {

namespace {

constexpr int kLabelPoints = 8;
constexpr int kRowHeight = 256;
// A stereo row's lane centres from its top, and the least distance between two of them (the
// lower lane's to the next row's upper one): a channel letter taller than that would touch
// its neighbour.
constexpr int kLaneCentres[2] = {64, 193};
constexpr int kLaneSpacing = 127;
constexpr const char* kLaneNames[2] = {"L", "R"};
constexpr const char* kEllipsis = "\xe2\x80\xa6";

std::string FrameTime(std::uint64_t ullFrame, std::uint32_t dwRate) {
    const std::uint64_t ullMs = ullFrame * 1000 / dwRate;
    const std::uint64_t ullHours = ullMs / 3600000;
    const unsigned uMinutes = static_cast<unsigned>(ullMs / 60000 % 60);
    const unsigned uSeconds = static_cast<unsigned>(ullMs / 1000 % 60);
    const unsigned uMillis = static_cast<unsigned>(ullMs % 1000);
    char szText[48];
    if (ullHours > 0) {
        std::snprintf(szText, sizeof szText, "%" PRIu64 ":%02u:%02u.%03u", ullHours, uMinutes,
                      uSeconds, uMillis);
    } else {
        std::snprintf(szText, sizeof szText, "%u:%02u.%03u", uMinutes, uSeconds, uMillis);
    }
    return szText;
}

int TextWidth(CPrintDC& dc, const std::string& strText) {
    return dc.GetTextExtent(strText, kLabelPoints).nCx;
}

// The text, or as much of it as fits the width with an ellipsis after it (whole characters
// only); empty when not even the ellipsis fits.
std::string Fitted(CPrintDC& dc, const std::string& strText, int nWidth) {
    if (TextWidth(dc, strText) <= nWidth) {
        return strText;
    }
    std::string strCut = strText;
    while (!strCut.empty()) {
        std::size_t n = strCut.size();
        do {
            --n;
        } while (n > 0 && (static_cast<unsigned char>(strCut[n]) & 0xc0) == 0x80);
        strCut.resize(n);
        const std::string strTry = strCut + kEllipsis;
        if (TextWidth(dc, strTry) <= nWidth) {
            return strTry;
        }
    }
    return TextWidth(dc, kEllipsis) <= nWidth ? std::string(kEllipsis) : std::string();
}

} // namespace

void CMireloView::PrintMarginLabels(CPrintDC& dc, int L, int T, int W, int H, unsigned uPage,
                                    unsigned uPages) {
    const int h = dc.GetTextExtent("0", kLabelPoints).nCy;
    if (h <= 0) {
        return;
    }
    // The gap beside a label, which also takes a name's descenders.
    const int g = std::max(h / 3, 1);
    // Above the rows: the page number at the right end, the name from the left end up to a
    // line's height before it.
    if (T >= h + g) {
        const std::string strPage = std::to_string(uPage) + " / " + std::to_string(uPages);
        const int nPageWidth = TextWidth(dc, strPage);
        if (nPageWidth <= W) {
            dc.TextOut(W - nPageWidth, -g - h, strPage, kLabelPoints);
            const std::string strName = Fitted(dc, m_doc.GetTitle(), W - nPageWidth - h);
            if (!strName.empty()) {
                dc.TextOut(0, -g - h, strName, kLabelPoints);
            }
        }
    }

    const std::uint32_t dwRate = m_frame.GetSamplesPerSec();
    const unsigned uLanes = m_frame.GetChannels() == 1 ? 1 : 2;
    const unsigned uSampleBytes = m_frame.GetBitsPerSample() == 8 ? 1 : 2;
    const std::uint64_t F = m_doc.GetDataSize() / uLanes / uSampleBytes;
    std::uint64_t S = 0;
    std::uint64_t N = 0;
    GetPrintedRange(S, N);
    if (uPage == 0 || dwRate == 0 || F == 0 || N == 0) {
        return;
    }
    // Next to the rows the channel letters, then the times.
    int nTimeRight = g;
    bool bLetters = false;
    if (uLanes == 2) {
        const int nLetters = std::max(TextWidth(dc, kLaneNames[0]), TextWidth(dc, kLaneNames[1]));
        bLetters = h <= kLaneSpacing && g + nLetters <= L;
        if (bLetters) {
            nTimeRight = g + nLetters + g;
        }
    }
    // Every time of the job fits when its longest one (the range's last frame's) does.
    const bool bTimes =
        h <= kRowHeight && nTimeRight + TextWidth(dc, FrameTime(S + N - 1, dwRate)) <= L;
    if (!bTimes && !bLetters) {
        return;
    }
    const std::uint64_t ullRows = static_cast<std::uint64_t>(H / kRowHeight);
    const std::uint64_t P = static_cast<std::uint64_t>(W / m_nPixelsPerFrame);
    const std::uint64_t ullFirst = S + ullRows * (uPage - 1) * P;
    // The rows that show sound: each step reads a frame and its successor.
    const std::uint64_t ullEnd = std::min(S + N, F - 1);
    for (std::uint64_t r = 0; r < ullRows && ullFirst + r * P < ullEnd; ++r) {
        const int y = kRowHeight * static_cast<int>(r);
        if (bTimes) {
            const std::string strTime = FrameTime(ullFirst + r * P, dwRate);
            dc.TextOut(-nTimeRight - TextWidth(dc, strTime), y, strTime, kLabelPoints);
        }
        if (bLetters) {
            for (int l = 0; l < 2; ++l) {
                dc.TextOut(-g - TextWidth(dc, kLaneNames[l]), y + kLaneCentres[l] - h / 2,
                           kLaneNames[l], kLabelPoints);
            }
        }
    }
}

} // namespace mirelo
