// The document's opens in the background: the sound put aside, the read settled.

#include "document/MireloDoc.h"

#include "platform/Format.h"
#include "platform/FrameReports.h"
#include "res/Strings.h"

namespace mirelo {

std::uint32_t CMireloDoc::GetReadyBytes() const {
    if (m_pLoader == nullptr) {
        return m_wave.GetDataSize();
    }
    return static_cast<std::uint32_t>(m_pLoader->GetReadyBytes());
}

void CMireloDoc::BeginLoad(CWaveBuffer& incoming, int nFd, std::uint64_t ullDataOffset,
                           std::uint32_t dwRead) {
    if (m_pLoader != nullptr) {
        // The load under way never became the document's: what was there before it stays
        // what a failure brings back, and its partial sound goes with incoming.
        m_pLoader.reset();
        m_wave.Unlock();
    } else {
        m_before = m_openBefore;
        m_pSoundBefore = std::make_unique<CWaveBuffer>();
        m_pSoundBefore->SwapSound(m_wave);
        // The file being read is a WAV of the editor's own: the caption and the status bar
        // name no other format while it comes in.
        ForgetSource();
    }
    m_wave.SwapSound(incoming);
    m_pLoader = std::make_unique<CWaveLoader>();
    // Pinned while the threads write into it.
    std::uint8_t* pBlock = m_wave.Lock();
    m_pLoader->Start(nFd, ullDataOffset, pBlock, dwRead, m_wave.GetDataSize(),
                     m_wave.GetBitsPerSample(), m_wave.GetChannels(), m_loadGate, m_onLoadSettled);
}

void CMireloDoc::DropLoad() {
    if (m_pLoader == nullptr) {
        return;
    }
    m_pLoader.reset();
    m_wave.Unlock();
    m_before.reset();
    m_pSoundBefore.reset();
}

bool CMireloDoc::PollLoad() {
    if (m_pLoader == nullptr) {
        return false;
    }
    const CWaveLoader::EState eState = m_pLoader->GetState();
    if (eState == CWaveLoader::EState::Reading) {
        return true;
    }
    EndLoad(eState == CWaveLoader::EState::Complete);
    return false;
}

bool CMireloDoc::WaitForSound() {
    if (m_pLoader == nullptr) {
        return true;
    }
    m_pLoader->Wait();
    const bool bComplete = m_pLoader->GetState() == CWaveLoader::EState::Complete;
    EndLoad(bComplete);
    return bComplete;
}

const CWaveSummary* CMireloDoc::GetLoadSummary() const {
    return m_pLoader == nullptr ? nullptr : &m_pLoader->GetSummary();
}

bool CMireloDoc::TakeLoadedSummary(CWaveSummary& summary) {
    if (!m_loadedSummary) {
        return false;
    }
    summary = std::move(*m_loadedSummary);
    m_loadedSummary.reset();
    return true;
}

void CMireloDoc::EndLoad(bool bComplete) {
    if (bComplete) {
        m_loadedSummary = m_pLoader->TakeSummary();
    }
    m_pLoader.reset();
    m_wave.Unlock();
    const CLoadBefore before = *m_before;
    m_before.reset();
    if (bComplete) {
        // The open is now as one that read everything at once.
        m_pSoundBefore.reset();
        ForgetSource();
        ReplaceCurrentState();
        m_fileIdentity = {};
        IdentifyFileAt(m_strLoadPath, m_fileIdentity);
        UpdateAllViews(nullptr);
    } else {
        m_wave.SwapSound(*m_pSoundBefore);
        m_pSoundBefore.reset();
        m_frame.ShowFormat(before.dwRate, before.nChannels, before.uBits);
        m_frame.ShowDataSize(m_wave.GetDataSize());
        m_strSourceFormat = before.strSourceFormat;
        m_strSourcePath = before.strSourcePath;
        m_bSourceWave = before.bSourceWave;
        m_sourceIdentity = before.sourceIdentity;
        m_frame.ShowSourceFormat(m_strSourceFormat);
        SetPathName(before.strPath);
        SetTitle(before.strTitle);
        SetModifiedFlag(before.bModified);
    }
    if (m_onLoadEnd) {
        m_onLoadEnd(bComplete);
    }
    m_loadedSummary.reset();
    if (!bComplete) {
        GetMessageBox().Show(FormatMessage(LoadString(IDS_TRUNCATED_DATA), {m_strLoadPath}),
                             CMessageBox::EIcon::Exclamation);
    }
}

} // namespace mirelo
