// Where playback is: a one-pixel inverted line at the frame being heard, in the overview and,
// when the frame is shown there, in the detail pane, and the time played or recorded in the
// status bar's first pane. A timer on the user-interface thread asks the device for its
// position about 30 times a second; the device's callback never draws.
//
// The line is drawn by inversion, so it leaves no trace: moving it inverts the old column
// back and the new one over. A paint draws it again over the fresh pixels, and the scroll
// redraw does so for the detail pane it has painted over. A playback started from the
// keyboard is followed: when its line leaves the detail pane, the pane turns to the page that
// starts at the line.

#include <algorithm>

#include "document/MireloDoc.h"
#include "platform/Format.h"
#include "platform/FrameReports.h"
#include "res/Strings.h"
#include "view/MireloView.h"

namespace mirelo {

namespace {

constexpr int kTrackingIntervalMs = 33;

} // namespace

void CMireloView::StartPositionTracking(std::uint32_t dwStartByte) {
    m_dwTrackStart = dwStartByte;
    m_bTracking = true;
    if (m_pWindow != nullptr) {
        m_pWindow->SetTimer(kTrackingIntervalMs);
    }
    OnTimer();
}

void CMireloView::StopPositionTracking() {
    if (!m_bTracking) {
        return;
    }
    m_bTracking = false;
    m_bFollowLine = false;
    if (m_pWindow != nullptr) {
        m_pWindow->KillTimer();
        if (m_llLineFrame >= 0) {
            std::unique_ptr<CDC> pDC = m_pWindow->GetDC();
            InvertPositionLine(*pDC, m_llLineFrame, true);
        }
    }
    m_llLineFrame = -1;
    ShowCursorReadout();
}

void CMireloView::OnTimer() {
    if (PollLoading()) {
        return;
    }
    if (!m_bTracking) {
        return;
    }
    const bool bRecording = m_nTransport == 1;
    std::uint32_t dwBytes = 0;
    if (!m_doc.GetWave().GetDevicePosition(bRecording ? EWaveKind::Input : EWaveKind::Output,
                                           dwBytes)) {
        return;
    }
    const unsigned uFrameBytes = GetBytesPerFrame();
    const std::uint32_t dwRate = m_frame.GetSamplesPerSec();
    if (uFrameBytes == 0 || dwRate == 0) {
        return;
    }
    const double dSeconds = static_cast<double>(dwBytes / uFrameBytes) / dwRate;
    m_frame.ShowStatusText(
        FormatMessage(LoadString(bRecording ? IDS_RECORDING_TIME : IDS_PLAYING_TIME),
                      {FormatFixed(dSeconds, bRecording ? 1 : 3)}));
    if (bRecording || m_pWindow == nullptr) {
        return;
    }
    const std::int64_t llFrame = (static_cast<std::int64_t>(m_dwTrackStart) + dwBytes) /
                                 static_cast<std::int64_t>(uFrameBytes);
    if (llFrame == m_llLineFrame) {
        return;
    }
    std::unique_ptr<CDC> pDC = m_pWindow->GetDC();
    if (m_llLineFrame >= 0) {
        InvertPositionLine(*pDC, m_llLineFrame, true);
    }
    // A followed line that leaves the detail pane (or starts outside it) turns the page; one
    // the user scrolled away from is left alone until it comes back into view.
    const bool bWasShown = m_llLineFrame < 0 || DetailColumnOf(m_llLineFrame).has_value();
    if (m_bFollowLine && bWasShown && !DetailColumnOf(llFrame)) {
        TurnDetailPage(*pDC, llFrame);
    }
    m_llLineFrame = llFrame;
    InvertPositionLine(*pDC, m_llLineFrame, true);
}

std::optional<int> CMireloView::DetailColumnOf(std::int64_t llFrame) {
    const std::int64_t llShown = llFrame - m_nFirstFrame;
    if (llShown < 0 || llShown >= GetVisibleFrames()) {
        return std::nullopt;
    }
    // Inside the pane, so inside its width.
    return static_cast<int>(GetDetailColumn(llFrame));
}

void CMireloView::TurnDetailPage(CDC& dc, std::int64_t llFrame) {
    // A band the mouse drew in the detail pane is kept in the pane's pixels: scrolling would
    // move what it selects, so such a selection keeps its page.
    if (!IsFrameSelection() && m_nSelPane >= 4 && m_nSelPane <= 6 && GetSelectionLength() != 0) {
        return;
    }
    if (ClampFirstFrame(llFrame) == m_nFirstFrame) {
        return;
    }
    SetFirstFrame(llFrame);
    DrawDetail(dc);
    DrawPositionStrip(dc);
    InvertMarks(dc, false, true);
}

void CMireloView::InvertPositionLine(CDC& dc, std::int64_t llFrame, bool bWithOverview) {
    const bool bStereo = m_frame.GetChannels() != 1;
    // The XOR rectangle inverts its interior: one around column x inverts x alone, top to
    // bottom of the pane or lane.
    auto invertColumn = [&dc](int x, const CRect& rc) {
        dc.XorRectangle(CRect{x - 1, rc.nTop - 1, x + 2, rc.nBottom + 1});
    };
    if (bWithOverview && m_nFramesPerColumn != 0) {
        const std::int64_t x = llFrame / m_nFramesPerColumn;
        if (x < m_rcOverview.Width()) {
            if (bStereo) {
                invertColumn(static_cast<int>(x), m_rcOverviewUpper);
                invertColumn(static_cast<int>(x), m_rcOverviewLower);
            } else {
                invertColumn(static_cast<int>(x), m_rcOverview);
            }
        }
    }
    if (const std::optional<int> x = DetailColumnOf(llFrame)) {
        if (bStereo) {
            invertColumn(*x, m_rcDetailUpper);
            invertColumn(*x, m_rcDetailLower);
        } else {
            invertColumn(*x, m_rcDetail);
        }
    }
}

} // namespace mirelo
