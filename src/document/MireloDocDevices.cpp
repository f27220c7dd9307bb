// The document's record and play operations: the record panel's settings and the main frame's
// format choose what the wave buffer's devices are opened with.

#include <algorithm>

#include "audio/RecordSize.h"
#include "document/MireloDoc.h"
#include "platform/Format.h"
#include "platform/FrameReports.h"
#include "platform/MessageBox.h"
#include "platform/SnapshotDir.h"
#include "platform/StreamedWave.h"
#include "res/Strings.h"

namespace mirelo {

bool CMireloDoc::PlayPart(CDeviceNotifier* pWindow, std::uint32_t dwStart, std::uint32_t dwLength) {
    if (!WaitForSound()) {
        return false;
    }
    if (m_wave.OpenOutput(pWindow, m_frame.GetSamplesPerSec(), m_frame.GetBitsPerSample(),
                          m_frame.GetChannels()) != 0) {
        return false;
    }
    // The device reads the block on its own: a range reaching past the sound is cut at its end.
    const std::uint32_t dwSize = m_wave.GetDataSize();
    dwStart = std::min(dwStart, dwSize);
    return m_wave.PlayFrom(dwStart, std::min(dwLength, dwSize - dwStart));
}

bool CMireloDoc::PlayWhole(CDeviceNotifier* pWindow) {
    if (!WaitForSound()) {
        return false;
    }
    if (m_wave.OpenOutput(pWindow, m_frame.GetSamplesPerSec(), m_frame.GetBitsPerSample(),
                          m_frame.GetChannels()) != 0) {
        return false;
    }
    return m_wave.PlayAll();
}

int CMireloDoc::StartRecord(CDeviceNotifier* pWindow) {
    // The sound the recording replaces is put aside whole, for Undo.
    if (!WaitForSound()) {
        return 1;
    }
    if (!m_frame.GetRecordSettings()) {
        return 1;
    }
    std::uint32_t dwRate = m_frame.GetSamplesPerSec();
    unsigned uBits = m_frame.GetBitsPerSample();
    unsigned nChannels = m_frame.GetChannels();
    int nSeconds = m_frame.GetRecordSeconds();
    // The frame has refused every length whose size does not fit.
    std::optional<std::uint32_t> dwBytes = RecordBytes(nSeconds, dwRate, nChannels, uBits);
    if (!dwBytes) {
        return 1;
    }
    // The current sound is set aside, not released, until the recording has started: a
    // device that cannot be opened or started must not cost the user the sound.
    if (!ReadForEdit(0, m_wave.GetDataSize())) {
        return 1;
    }
    // The sound the recording replaces is a state Undo returns to; with none to keep (an
    // empty document) there is nothing to write.
    m_bRecordUndoable = false;
    if (m_wave.GetDataSize() != 0) {
        if (!SnapshotForUndo()) {
            return 1;
        }
        m_bRecordUndoable = !m_bWithoutUndo;
    }
    CWaveBuffer kept;
    kept.AdoptSound(m_wave);
    m_wave.Allocate(*dwBytes);
    int nResult = 1;
    if (m_wave.IsValid()) {
        nResult = m_wave.OpenInput(pWindow, dwRate, uBits, nChannels);
        if (nResult == 0) {
            nResult =
                m_wave.StartRecording(static_cast<double>(nSeconds), dwRate, uBits, nChannels);
        }
    }
    if (nResult == 0) {
        StartTakeStream();
    } else {
        m_wave.CloseInput();
        m_wave.AdoptSound(kept);
        if (m_wave.GetDataSize() != 0) {
            // The frame took the panel's format when it read the settings; the sound kept
            // plays and shows with its own.
            m_frame.ShowFormat(m_wave.GetFormat().nSamplesPerSec, m_wave.GetChannels(),
                               m_wave.GetBitsPerSample());
        }
    }
    return nResult;
}

void CMireloDoc::StartTakeStream() {
    // The previous take's last write ends first.
    m_pTake.reset();
    const bool bOwnFolder = m_fdTakeFolder >= 0;
    const int fdFolder = bOwnFolder ? m_fdTakeFolder : m_snapshotDir.GetFolder();
    if (fdFolder < 0) {
        return;
    }
    const std::string strName = bOwnFolder ? m_strTakeName : std::string(kRecordingName);
    // mirelo-cli's take is told from a dead one's by its lock; the snapshot folder's lock
    // covers the editor's, and a take left there by an earlier recording is replaced.
    std::unique_ptr<CStreamedWaveWriter> pWriter =
        CStreamedWaveWriter::Create(fdFolder, strName, m_wave.GetFormat(), bOwnFolder, !bOwnFolder);
    if (!pWriter) {
        return;
    }
    m_pTake = std::make_unique<CTakeStream>(
        std::move(pWriter), fdFolder, strName, m_wave.GetWaveHdr().lpData, m_wave.GetFormat(),
        [this](std::uint32_t& dwBytes) {
            return m_wave.GetDevicePosition(EWaveKind::Input, dwBytes);
        });
}

void CMireloDoc::StreamTakesTo(int fdFolder, std::string strName) {
    m_fdTakeFolder = fdFolder;
    m_strTakeName = std::move(strName);
}

std::unique_ptr<CTakeStream> CMireloDoc::ReleaseTake() {
    return std::move(m_pTake);
}

int CMireloDoc::StopRecord() {
    return m_wave.StopInput();
}

int CMireloDoc::StopPlay() {
    return m_wave.ResetOutput();
}

void CMireloDoc::ClosePlay() {
    m_wave.CloseOutput();
}

void CMireloDoc::CloseRecord() {
    if (m_pTake) {
        m_pTake->DetachDevice();
    }
    m_wave.CloseInput();
}

void CMireloDoc::RecordDone(std::uint32_t dwBytesRecorded) {
    if (m_pTake && m_fdTakeFolder >= 0) {
        m_pTake->Finish(dwBytesRecorded);
    } else if (m_pTake) {
        m_pTake->Remove();
    }
    m_wave.SetDataSize(dwBytesRecorded);
    m_frame.ShowFormat(m_wave.GetFormat().nSamplesPerSec, m_wave.GetChannels(),
                       m_wave.GetBitsPerSample());
    // A take is never saved over the file that was open by a habit keystroke: the document
    // loses its path, and Undo brings the path back with the sound.
    const std::string strPathBefore = GetPathName();
    if (!m_bRecordUndoable) {
        m_aStates[m_iCurrent].strFile.clear();
    }
    m_bRecordUndoable = false;
    SetUntitledPath();
    CChange change;
    change.eKind = EChange::Recording;
    EndChange(change, strPathBefore);
    SetModifiedFlag(true);
}

bool CMireloDoc::ReportInputStopped() {
    if (!m_wave.InputStoppedByItself()) {
        return false;
    }
    const std::uint32_t dwBytesPerSec = m_wave.GetFormat().nAvgBytesPerSec;
    const double dSeconds =
        dwBytesPerSec == 0 ? 0.0 : static_cast<double>(m_wave.GetDataSize()) / dwBytesPerSec;
    GetMessageBox().Show(
        FormatMessage(LoadString(IDS_RECORD_DEVICE_STOPPED), {FormatFixed(dSeconds, 2)}),
        CMessageBox::EIcon::Exclamation);
    return true;
}

void CMireloDoc::AttachDevices(CWaveSystem* pSystem, CProfile* pProfile) {
    m_pProfile = pProfile;
    m_wave.AttachDevices(pSystem, pProfile, &GetMessageBox());
}

bool CMireloDoc::IsDeviceOpen() const {
    return m_wave.IsDeviceOpen(EWaveKind::Input) || m_wave.IsDeviceOpen(EWaveKind::Output);
}

void CMireloDoc::StopDevices() {
    if (m_wave.IsDeviceOpen(EWaveKind::Input)) {
        StopRecord();
        CloseRecord();
        const WAVEHDR& hdr = m_wave.GetWaveHdr();
        if ((hdr.dwFlags & WHDR_DONE) != 0) {
            RecordDone(hdr.dwBytesRecorded);
            m_frame.ShowDataSize(hdr.dwBytesRecorded);
            ++m_nAbandonedInput;
        }
    }
    if (m_wave.IsDeviceOpen(EWaveKind::Output)) {
        StopPlay();
        ClosePlay();
        if ((m_wave.GetWaveHdr().dwFlags & WHDR_DONE) != 0) {
            ++m_nAbandonedOutput;
        }
    }
}

bool CMireloDoc::TakeAbandoned(EWaveKind eKind) {
    int& nAbandoned = eKind == EWaveKind::Input ? m_nAbandonedInput : m_nAbandonedOutput;
    if (nAbandoned == 0) {
        return false;
    }
    --nAbandoned;
    return true;
}

} // namespace mirelo
