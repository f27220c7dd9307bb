// Test doubles for the view: a drawing context that records every call, a window whose scroll
// bar, capture and invalidations are plain members, and a main frame that keeps the current
// format and the last readouts.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/FrameReports.h"
#include "platform/ViewWindow.h"

namespace mirelo::test {

// The coordinates of a line keep the direction in which it was drawn, so nLeft can be greater than
// nRight. Fills and inversions also carry the pen selected at the time, and crFill has a meaning
// for fills alone.
struct CDrawCall {
    enum class EKind { Line, Fill, Xor } eKind;
    CRect rc; // a line from (left, top) to (right, bottom), or the rectangle
    CPen pen; // the line's pen
    COLORREF crFill = 0;
};

// Appends to a log owned by the caller, which must outlive the context. Several contexts can write
// to one log in turn, each starting with a default pen at position (0, 0).
class CRecordingDC : public CDC {
public:
    explicit CRecordingDC(std::vector<CDrawCall>& aLog) : m_aLog(aLog) {}
    // Hands back the previous pen so that the caller can restore it. A selection is counted but
    // not logged; its effect shows in the pen stored with the calls that follow.
    CPen SelectPen(const CPen& pen) override {
        CPen old = m_pen;
        m_pen = pen;
        ++m_nPenSelections;
        return old;
    }
    void MoveTo(int x, int y) override {
        m_nX = x;
        m_nY = y;
    }
    // Draws from the current position and then moves there, so calls chain: MoveTo(0, 5),
    // LineTo(3, 5), LineTo(3, 9) logs (0, 5, 3, 5) and (3, 5, 3, 9).
    void LineTo(int x, int y) override {
        m_aLog.push_back({CDrawCall::EKind::Line, CRect{m_nX, m_nY, x, y}, m_pen, 0});
        m_nX = x;
        m_nY = y;
    }
    void FillSolidRect(const CRect& rc, COLORREF cr) override {
        m_aLog.push_back({CDrawCall::EKind::Fill, rc, m_pen, cr});
    }
    void XorRectangle(const CRect& rc) override {
        m_aLog.push_back({CDrawCall::EKind::Xor, rc, m_pen, 0});
    }
    int m_nPenSelections = 0;

private:
    std::vector<CDrawCall>& m_aLog;
    CPen m_pen;
    int m_nX = 0;
    int m_nY = 0;
};

// Keeps what the view sets and sends nothing back: no timer fires, no posted tick arrives and no
// invalidation leads to a paint. A test has to make those calls itself.
class CFakeViewWindow : public CViewWindow {
public:
    CRect GetClientRect() override { return CRect{0, 0, m_nWidth, m_nHeight}; }
    int GetFrameWidth() override { return 4; }
    COLORREF GetSysColor(ESysColor e) override {
        switch (e) {
        case ESysColor::Menu:
            return RGB(212, 208, 200);
        case ESysColor::ButtonHighlight:
            return RGB(255, 255, 255);
        default:
            return RGB(128, 128, 128);
        }
    }
    void SetScrollRange(int nMin, int nMax, bool) override {
        m_nScrollMin = nMin;
        m_nScrollMax = nMax;
    }
    void GetScrollRange(int& nMin, int& nMax) override {
        nMin = m_nScrollMin;
        nMax = m_nScrollMax;
    }
    void SetScrollPos(int nPos, bool) override { m_nScrollPos = nPos; }
    void ShowScrollBar(bool bShow) override { m_bScrollShown = bShow; }
    void SetCapture() override { m_bCapture = true; }
    void ReleaseCapture() override { m_bCapture = false; }
    bool HasCapture() override { return m_bCapture; }
    void Invalidate() override { ++m_nInvalidations; }
    void SetTimer(int nIntervalMs) override { m_nTimerMs = nIntervalMs; }
    void KillTimer() override { m_nTimerMs = 0; }
    // From a reading thread.
    void PostTick() override { ++m_nPostedTicks; }
    void SetFocus() override { ++m_nFocusRequests; }
    // All contexts share m_aOutside, which grows until a test clears it; clear it just before the
    // step to be examined. The count shows whether a context was requested even if nothing was
    // drawn.
    std::unique_ptr<CDC> GetDC() override {
        ++m_nDCs;
        return std::make_unique<CRecordingDC>(m_aOutside);
    }

    int m_nWidth = 640;
    int m_nHeight = 480;
    int m_nScrollMin = 0;
    int m_nScrollMax = 100;
    // Not a position in the range, so a test can tell a thumb set to 0 from one never set.
    int m_nScrollPos = -1;
    bool m_bScrollShown = false;
    bool m_bCapture = false;
    int m_nInvalidations = 0;
    // Atomic because PostTick is called from a reading thread while the test reads the count.
    std::atomic<int> m_nPostedTicks{0};
    int m_nDCs = 0;
    int m_nTimerMs = 0; // 0: no timer
    int m_nFocusRequests = 0;
    // What was drawn through contexts obtained outside a paint.
    std::vector<CDrawCall> m_aOutside;
};

class CFakeFrame : public CFrameReports {
public:
    bool GetRecordSettings() override { return true; }
    void ShowDataSize(std::uint32_t dwBytes) override { m_dwShownSize = dwBytes; }
    // The stored values are the ones the getters below return, so a format shown by the document
    // becomes the current format.
    bool ShowFormat(std::uint32_t dwRate, unsigned nChannels, unsigned uBits) override {
        m_dwRate = dwRate;
        m_uChannels = nChannels;
        m_uBits = uBits;
        return true;
    }
    void ShowTimeAndFrequency(double dMs, double dHz) override {
        m_dMs = dMs;
        m_dHz = dHz;
        ++m_nTimeReports;
    }
    void ShowStatusText(const std::string& strText) override { m_strStatus = strText; }
    int GetRecordSeconds() const override { return 60; }
    std::uint32_t GetSamplesPerSec() const override { return m_dwRate; }
    unsigned GetChannels() const override { return m_uChannels; }
    unsigned GetBitsPerSample() const override { return m_uBits; }

    std::uint32_t m_dwRate = 22050;
    unsigned m_uChannels = 1;
    unsigned m_uBits = 16;
    // This and the -1.0 readouts below are start values that differ from a reported zero, so a
    // cleared readout can be told from one never reported.
    std::uint32_t m_dwShownSize = 0xffffffff;
    double m_dMs = -1.0;
    double m_dHz = -1.0;
    int m_nTimeReports = 0;
    std::string m_strStatus;
};

} // namespace mirelo::test
