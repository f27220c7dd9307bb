#include "document/MireloDoc.h"

#include <cstring>
#include <unistd.h>

#include "document/SaveFailure.h"
#include "effects/EffectStream.h"

#include "platform/Format.h"
#include "platform/FrameReports.h"
#include "platform/SnapshotDir.h"
#include "res/Strings.h"

namespace mirelo {

namespace {

const char* const kUndoFileName = "undo$$$.wav";

} // namespace

CMireloDoc::CMireloDoc(CFrameReports& frame, CMessageBox& messageBox, CDialogHost* pDialogHost,
                       CSnapshotDir& snapshotDir)
    : CDocument(messageBox), m_frame(frame), m_pDialogHost(pDialogHost),
      m_snapshotDir(snapshotDir) {}

CMireloDoc::~CMireloDoc() {
    ReleaseLoadedFile();
    ReleaseUnreadFile();
}

bool CMireloDoc::ReadsAsLoaded(int nFd, std::int64_t nDataOffset, const PCMWAVEFORMAT& format,
                               std::uint32_t dwSize) {
    // The stream must find the very bytes the load read, in the same format.
    CEffectStream probe;
    return probe.OpenEffectSource(CEffectSource::Descriptor(nFd)) == kEffectOk &&
           probe.GetDataOffset() == nDataOffset && probe.GetDataBytes() == dwSize &&
           probe.GetRate() == static_cast<int>(format.nSamplesPerSec) &&
           probe.GetChannels() == format.nChannels && probe.GetBits() == format.wBitsPerSample;
}

void CMireloDoc::KeepLoadedFile(int nFd, std::int64_t nDataOffset) {
    ReleaseLoadedFile();
    if (ReadsAsLoaded(nFd, nDataOffset, m_wave.GetFormat(), m_wave.GetDataSize())) {
        m_nLoadedFd = nFd;
        return;
    }
    close(nFd);
}

void CMireloDoc::ReleaseLoadedFile() {
    if (m_nLoadedFd >= 0) {
        close(m_nLoadedFd);
        m_nLoadedFd = -1;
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
}

bool CMireloDoc::OnNewDocument() {
    // The sound stays: New only makes it an untitled, unmodified document, which is no longer
    // the file it was read from, so nothing else of that file is kept.
    StopDevices();
    m_wave.GetChunks().Clear();
    return CDocument::OnNewDocument();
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
    strPath = m_snapshotDir.GetSnapshotPath(kUndoFileName);
}

bool CMireloDoc::WriteSnapshot() {
    std::string strPath;
    GetUndoPath(strPath);
    // The snapshot only serves this run, so it need not wait for the disk. It is written by
    // its path, which must lead into the folder held and to no link.
    m_nLastWriteError = 0;
    if (m_snapshotDir.PrepareWrite(kUndoFileName) && WriteWaveFile(strPath, false) &&
        m_snapshotDir.SealFile(kUndoFileName)) {
        return true;
    }
    // The reason, as a save tells it: a sound too large for any WAV file above all.
    const std::string strReason =
        !FitsWaveFile(m_wave.GetDataSize(), m_wave.GetChunks().GetByteCount())
            ? LoadString(IDS_SAVE_REASON_TOO_LARGE)
            : DescribeSaveError(m_nLastWriteError);
    const std::string strFailed = FormatMessage(LoadString(IDS_UNDO_WRITE_FAILED), {strPath});
    GetMessageBox().Show(strReason.empty() ? strFailed : strFailed + "\n" + strReason,
                         CMessageBox::EIcon::Exclamation);
    return false;
}

void CMireloDoc::DeleteRange(std::uint32_t dwStart, std::uint32_t dwLength) {
    std::uint32_t dwSize = m_wave.GetDataSize();
    if (dwStart > dwSize || dwLength > dwSize - dwStart) {
        return;
    }
    if (!ReadForEdit(0, dwSize) || !SnapshotForUndo()) {
        return;
    }
    std::uint8_t* p = m_wave.Lock();
    std::memmove(p + dwStart, p + dwStart + dwLength, dwSize - dwStart - dwLength);
    m_wave.Unlock();
    m_bCanUndo = !m_bWithoutUndo;
    m_wave.SetDataSize(dwSize - dwLength);
    std::uint32_t nFrameBytes = m_wave.GetBitsPerSample() / 8 * m_wave.GetChannels();
    if (nFrameBytes != 0) {
        m_wave.GetChunks().DeleteFrames(dwStart / nFrameBytes, dwLength / nFrameBytes,
                                        m_wave.GetFrameCount());
    }
    SetModifiedFlag(true);
    UpdateAllViews(nullptr);
}

void CMireloDoc::OnEditUndo() {
    StopDevices();
    std::string strPath;
    GetUndoPath(strPath);
    if (!ReadWave(strPath)) {
        GetMessageBox().Show(LoadString(IDS_UNDO_READ_FAILED), CMessageBox::EIcon::Exclamation);
    }
    m_bCanUndo = false;
    UpdateAllViews(nullptr);
}

bool CMireloDoc::CanUndo() const {
    return HasData() && m_bCanUndo;
}

bool CMireloDoc::DeriveRange(std::uint32_t dwStart, std::uint32_t dwLength, std::uint32_t& dwFirst,
                             std::uint32_t& nFrames) const {
    unsigned nBytesPerSample = m_wave.GetBitsPerSample() / 8;
    unsigned nChannels = m_wave.GetChannels();
    if (nBytesPerSample == 0 || nChannels == 0) {
        return false;
    }
    if (dwLength != 0) {
        nFrames = dwLength / nBytesPerSample / nChannels;
        dwFirst = dwStart;
    } else {
        nFrames = m_wave.GetFrameCount();
        dwFirst = 0;
    }
    return true;
}

void CMireloDoc::RunEffect(std::uint32_t dwStart, std::uint32_t dwLength, const CEffectCall& call) {
    std::uint32_t dwFirst = 0;
    std::uint32_t nFrames = 0;
    if (!DeriveRange(dwStart, dwLength, dwFirst, nFrames) ||
        !ReadForEdit(dwFirst, nFrames * (m_wave.GetBitsPerSample() / 8) * m_wave.GetChannels())) {
        return;
    }
    std::string strPath;
    GetUndoPath(strPath);
    // Without Undo the sound as loaded is read from the loaded file: no snapshot is written.
    const bool bFromFile = m_nLoadedFd >= 0 && !IsModified();
    if (!bFromFile && !WriteSnapshot()) {
        return;
    }
    std::uint8_t* pBlock = m_wave.Lock();
    int nResult = call(bFromFile ? CEffectSource::Descriptor(m_nLoadedFd) : CEffectSource(strPath),
                       pBlock, dwFirst, nFrames);
    m_wave.Unlock();
    if (nResult != 0) {
        GetMessageBox().Show(LoadString(IDS_EFFECT_FAILED), CMessageBox::EIcon::Exclamation);
        return;
    }
    m_bCanUndo = !m_bWithoutUndo;
    SetModifiedFlag(true);
    UpdateAllViews(nullptr);
}

} // namespace mirelo
