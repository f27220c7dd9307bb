// The view's record, play and stop commands and the device notifications that complete them.
// A command given while a device still holds the block (also after a stop, before the
// stopped device's notification) does nothing: the block and header are the device's.

#include "document/MireloDoc.h"
#include "platform/FrameReports.h"
#include "res/CommandIds.h"
#include "view/MireloView.h"

namespace mirelo {

namespace {

CDeviceNotifier* DeviceWindow(CViewWindow* pWindow) {
    return pWindow != nullptr ? pWindow->GetDeviceNotifier() : nullptr;
}

} // namespace

void CMireloView::OnPcmRecord() {
    if (m_doc.IsDeviceOpen()) {
        return;
    }
    // The device writes into the block from now on.
    m_summary.Invalidate();
    const int nOpens = m_doc.GetWave().GetOpenAttempts();
    int nResult = m_doc.StartRecord(DeviceWindow(m_pWindow));
    // Either way the sound or the format shown may have changed: the recording's empty block
    // replaced the sound, or the sound kept came back after the panel's format was read.
    if (m_pWindow != nullptr) {
        m_pWindow->Invalidate();
    }
    if (nResult != 0) {
        m_doc.CloseRecord();
        m_doc.ReportOpenFailure(EWaveKind::Input, nOpens);
        return;
    }
    m_nTransport = 1;
    // The take is a new sound: level 0 and no cursor, as it always looked.
    m_nZoomLevel = 0;
    m_nCursorFrame.reset();
    StartPositionTracking(0);
}

void CMireloView::OnUpdatePcmRecord(CCmdUI& ui) {
    ui.SetCheck(m_nTransport == 1);
    ui.Enable(m_nTransport != 2);
}

void CMireloView::OnPcmPlay() {
    // A selection that outgrew the sound (the window narrowed since) plays up to its end.
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    GetSelectedRange(dwStart, dwLength);
    StartPlayback(dwStart, dwLength, false);
}

bool CMireloView::StartPlayback(std::uint32_t dwStart, std::uint32_t dwLength, bool bFollow) {
    if (m_doc.IsDeviceOpen()) {
        return false;
    }
    const int nOpens = m_doc.GetWave().GetOpenAttempts();
    bool bPlaying = dwLength == 0 ? m_doc.PlayWhole(DeviceWindow(m_pWindow))
                                  : m_doc.PlayPart(DeviceWindow(m_pWindow), dwStart, dwLength);
    if (!bPlaying) {
        m_doc.ClosePlay();
        m_doc.ReportOpenFailure(EWaveKind::Output, nOpens);
        return false;
    }
    m_nTransport = 2;
    m_bFollowLine = bFollow;
    StartPositionTracking(dwLength == 0 ? 0 : dwStart);
    return true;
}

void CMireloView::OnUpdatePcmPlay(CCmdUI& ui) {
    ui.SetCheck(m_nTransport == 2);
    ui.Enable(m_nTransport == 0 ? m_doc.GetDataSize() != 0 : m_nTransport == 2);
}

void CMireloView::OnPcmStop() {
    StopPositionTracking();
    if (m_nTransport == 1) {
        m_doc.StopRecord();
    } else if (m_nTransport == 2) {
        m_doc.StopPlay();
    }
    m_nTransport = 0;
}

void CMireloView::OnUpdatePcmStop(CCmdUI& ui) {
    ui.SetCheck(false);
    ui.Enable(m_nTransport != 0);
}

void CMireloView::OnWimData(WAVEHDR* pHdr) {
    StopPositionTracking();
    // A recording the document stopped itself has already been adopted.
    const bool bAdopt = !m_doc.TakeAbandoned(EWaveKind::Input);
    if (bAdopt) {
        std::uint32_t dwBytes = pHdr->dwBytesRecorded;
        m_doc.CloseRecord();
        m_doc.RecordDone(dwBytes);
        m_frame.ShowDataSize(dwBytes);
        m_frame.GetRecordSettings();
    }
    m_nTransport = 0;
    if (m_pWindow != nullptr) {
        m_pWindow->SetScrollPos(0, true);
    }
    m_nFirstFrame = 0;
    m_nSelPane = 0;
    m_nAnchorX = m_nCurrentX;
    // The new sound has no selection, so nothing is measured.
    m_frame.ShowTimeAndFrequency(0.0, 0.0);
    if (m_pWindow != nullptr) {
        m_pWindow->Invalidate();
    }
    // Said once the new sound is in place, so that the user sees what was kept.
    if (bAdopt) {
        m_doc.ReportInputStopped();
    }
}

void CMireloView::OnWomDone() {
    StopPositionTracking();
    if (!m_doc.TakeAbandoned(EWaveKind::Output)) {
        m_doc.ClosePlay();
    }
    m_nTransport = 0;
}

void CMireloView::OnDeviceMessage(EWaveMessage eMessage, WAVEHDR* pHdr) {
    if (eMessage == EWaveMessage::InputData) {
        OnWimData(pHdr);
    } else {
        OnWomDone();
    }
}

void CMireloView::RegisterTransportCommands(CCommandTable& table) {
    table.Add(
        ID_PCM_RECORD, [this] { OnPcmRecord(); }, [this](CCmdUI& ui) { OnUpdatePcmRecord(ui); });
    table.Add(
        ID_PCM_PLAY, [this] { OnPcmPlay(); }, [this](CCmdUI& ui) { OnUpdatePcmPlay(ui); });
    table.Add(
        ID_PCM_STOP, [this] { OnPcmStop(); }, [this](CCmdUI& ui) { OnUpdatePcmStop(ui); });
}

} // namespace mirelo
