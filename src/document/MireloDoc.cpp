#include "document/MireloDoc.h"

#include <cstring>
#include <unistd.h>

#include "document/EffectFailure.h"
#include "document/RecoveryWriter.h"
#include "effects/EffectStream.h"

#include "platform/Format.h"
#include "platform/FrameReports.h"
#include "platform/SnapshotDir.h"

namespace mirelo {

CMireloDoc::CMireloDoc(CFrameReports& frame, CMessageBox& messageBox, CDialogHost* pDialogHost,
                       CSnapshotDir& snapshotDir)
    : CDocument(messageBox), m_frame(frame), m_pDialogHost(pDialogHost),
      m_snapshotDir(snapshotDir) {}

CMireloDoc::~CMireloDoc() {
    // The reading threads write into the block: they end before anything else goes.
    DropLoad();
    m_pRecovery.reset();
    ReleaseLoadedFile();
    ReleaseUnreadFile();
}

bool CMireloDoc::ReadsAsLoaded(int nFd, std::int64_t llDataOffset, const PCMWAVEFORMAT& format,
                               std::uint32_t dwSize) {
    // The stream must find the very bytes the load read, in the same format.
    CEffectStream probe;
    return probe.OpenEffectSource(CEffectSource::Descriptor(nFd)) == EEffectResult::Ok &&
           probe.GetDataOffset() == llDataOffset && probe.GetDataBytes() == dwSize &&
           probe.GetRate() == static_cast<int>(format.nSamplesPerSec) &&
           probe.GetChannels() == format.nChannels && probe.GetBits() == format.wBitsPerSample;
}

void CMireloDoc::KeepLoadedFile(int nFd, std::int64_t llDataOffset) {
    ReleaseLoadedFile();
    if (ReadsAsLoaded(nFd, llDataOffset, m_wave.GetFormat(), m_wave.GetDataSize())) {
        m_fdLoaded = nFd;
        return;
    }
    close(nFd);
}

void CMireloDoc::ReleaseLoadedFile() {
    if (m_fdLoaded >= 0) {
        close(m_fdLoaded);
        m_fdLoaded = -1;
    }
}

bool CMireloDoc::IsModified() const {
    return CDocument::IsModified();
}

void CMireloDoc::SetModifiedFlag(bool bModified) {
    // An edit leaves the loaded file behind: the sound is no longer its bytes.
    if (bModified) {
        ReleaseLoadedFile();
    }
    CDocument::SetModifiedFlag(bModified);
    ScheduleRecovery();
    TitleChanged();
}

bool CMireloDoc::OnNewDocument() {
    // The sound stays: New only makes it an untitled, unmodified document, which is no longer
    // the file it was read from, so nothing else of that file is kept.
    WaitForSound();
    StopDevices();
    m_wave.GetChunks().Clear();
    m_nSaved = static_cast<std::ptrdiff_t>(m_iCurrent);
    m_fileIdentity = {};
    bool bOk = CDocument::OnNewDocument();
    TitleChanged();
    return bOk;
}

void CMireloDoc::Serialize() {}

std::uint32_t CMireloDoc::GetDataSize() const {
    return m_wave.GetDataSize();
}

std::uint8_t* CMireloDoc::LockData() {
    return m_wave.Lock();
}

void CMireloDoc::UnlockData() {
    m_wave.Unlock();
}

bool CMireloDoc::HasData() const {
    return m_wave.HasData();
}

void CMireloDoc::GetUndoPath(std::string& strPath) {
    // The state Undo returns to; before any, the file the next snapshot goes to.
    std::string strName = m_iCurrent > 0 ? m_aStates[m_iCurrent - 1].strFile : std::string();
    strPath = m_snapshotDir.GetSnapshotPath(
        strName.empty() ? "state-" + std::to_string(m_ullNextState) + ".wav" : strName);
}

void CMireloDoc::DeleteRange(std::uint32_t dwStart, std::uint32_t dwLength) {
    std::uint32_t dwSize = m_wave.GetDataSize();
    if (dwStart > dwSize || dwLength > dwSize - dwStart) {
        return;
    }
    if (!ReadForEdit(0, dwSize) || !SnapshotForUndo()) {
        return;
    }
    CChange change;
    change.eKind = EChange::Delete;
    change.dwFirst = dwStart;
    change.dwCount = dwLength;
    ApplyChange(change, {});
    EndChange(change);
    SetModifiedFlag(true);
    UpdateAllViews(nullptr);
}

bool CMireloDoc::DeriveRange(std::uint32_t dwStart, std::uint32_t dwLength, std::uint32_t& dwFirst,
                             std::uint32_t& dwFrames) const {
    unsigned uBytesPerSample = m_wave.GetBitsPerSample() / 8;
    unsigned nChannels = m_wave.GetChannels();
    if (uBytesPerSample == 0 || nChannels == 0) {
        return false;
    }
    if (dwLength != 0) {
        dwFrames = dwLength / uBytesPerSample / nChannels;
        dwFirst = dwStart;
    } else {
        dwFrames = m_wave.GetFrameCount();
        dwFirst = 0;
    }
    return true;
}

void CMireloDoc::RunEffect(std::uint32_t dwStart, std::uint32_t dwLength, const CEffectCall& call,
                           const CChange* pChange) {
    std::uint32_t dwFirst = 0;
    std::uint32_t dwFrames = 0;
    if (!DeriveRange(dwStart, dwLength, dwFirst, dwFrames)) {
        return;
    }
    const std::uint32_t dwBytes = dwFrames * (m_wave.GetBitsPerSample() / 8) * m_wave.GetChannels();
    // Without Undo the sound as loaded is read from the loaded file: no snapshot is written.
    const bool bFromFile = m_fdLoaded >= 0 && !IsModified();
    // A routine stores every frame of its range, so a range read from the file by the routine
    // itself is not read into the block first: the routine's output is its only write.
    const bool bWrittenWhole = bFromFile && RangeIsUnread(dwFirst, dwBytes);
    if (bWrittenWhole && pChange != nullptr && !m_streamedChange) {
        // The routine runs as the save writes; whether its source opens is known now, and
        // told as a routine's failure is.
        CEffectStream probe;
        const EEffectResult eOpen = probe.OpenEffectSource(CEffectSource::Descriptor(m_fdLoaded));
        if (eOpen != EEffectResult::Ok) {
            GetMessageBox().Show(DescribeEffectFailure(eOpen), CMessageBox::EIcon::Exclamation);
            return;
        }
        CChange change = *pChange;
        change.dwFirst = dwFirst;
        change.dwCount = dwFrames;
        KeepStreamedChange(change, dwBytes);
        return;
    }
    if (!bWrittenWhole && !ReadForEdit(dwFirst, dwBytes)) {
        return;
    }
    if (!bFromFile && !WriteSnapshot()) {
        return;
    }
    // The routine reads the sound before the edit from the current state's file.
    const std::string strPath = m_snapshotDir.GetSnapshotPath(m_aStates[m_iCurrent].strFile);
    std::uint8_t* pBlock = m_wave.Lock();
    EEffectResult eResult =
        call(bFromFile ? CEffectSource::Descriptor(m_fdLoaded) : CEffectSource(strPath), pBlock,
             dwFirst, dwFrames);
    m_wave.Unlock();
    if (eResult != EEffectResult::Ok) {
        GetMessageBox().Show(DescribeEffectFailure(eResult), CMessageBox::EIcon::Exclamation);
        return;
    }
    if (bWrittenWhole) {
        TakeRangeAsRead(dwFirst, dwBytes);
    }
    CChange change;
    if (pChange != nullptr) {
        change = *pChange;
        change.dwFirst = dwFirst;
        change.dwCount = dwFrames;
    }
    EndChange(change);
    SetModifiedFlag(true);
    UpdateAllViews(nullptr);
}

} // namespace mirelo
