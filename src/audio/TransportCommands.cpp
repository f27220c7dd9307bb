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
    return dynamic_cast<CDeviceNotifier*>(pWindow);
}

} // namespace

void CMireloView::OnPcmRecord() {
    if (m_doc.IsDeviceOpen()) {
        return;
    }
    int nResult = m_doc.StartRecord(DeviceWindow(m_pWindow));
    // Either way the sound or the format shown may have changed: the recording's empty block
    // replaced the sound, or the sound kept came back after the panel's format was read.
    if (m_pWindow != nullptr) {
        m_pWindow->Invalidate();
    }
    if (nResult != 0) {
        m_doc.CloseRecord();
        return;
    }
    m_nTransport = 1;
}

void CMireloView::OnUpdatePcmRecord(CCmdUI& ui) {
    ui.SetCheck(m_nTransport == 1);
    ui.Enable(m_nTransport != 2);
}

void CMireloView::OnPcmPlay() {
    if (m_doc.IsDeviceOpen()) {
        return;
    }
    std::uint32_t dwLength = GetSelectionLength();
    bool bPlaying = dwLength == 0
                        ? m_doc.PlayWhole(DeviceWindow(m_pWindow))
                        : m_doc.PlayPart(DeviceWindow(m_pWindow), GetSelectionStart(), dwLength);
    if (!bPlaying) {
        m_doc.ClosePlay();
        return;
    }
    m_nTransport = 2;
}

void CMireloView::OnUpdatePcmPlay(CCmdUI& ui) {
    ui.SetCheck(m_nTransport == 2);
    ui.Enable(m_nTransport == 0 ? m_doc.GetDataSize() != 0 : m_nTransport == 2);
}

void CMireloView::OnPcmStop() {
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
    // A recording the document stopped itself has already been adopted.
    if (!m_doc.TakeAbandoned(EWaveKind::Input)) {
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
    if (m_pWindow != nullptr) {
        m_pWindow->Invalidate();
    }
}

void CMireloView::OnWomDone() {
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
