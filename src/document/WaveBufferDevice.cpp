// The device half of CWaveBuffer: the whole block is one buffer handed to the device, recorded
// into or played from in place.

#include <cstring>
#include <optional>

#include "audio/DeviceSettings.h"
#include "audio/RecordSize.h"
#include "document/WaveBuffer.h"
#include "platform/MessageBox.h"
#include "res/Strings.h"

namespace mirelo {

namespace {

// Returns 0 for a result without a text of its own, and StartRecording then shows no message.
unsigned PrepareMessage(int nResult) {
    switch (nResult) {
    case MMSYSERR_INVALHANDLE:
        return IDS_WAVE_INVALHANDLE;
    case MMSYSERR_NODRIVER:
        return IDS_WAVE_NODRIVER;
    case MMSYSERR_NOMEM:
        return IDS_WAVE_NOMEM;
    default:
        return 0;
    }
}

} // namespace

void CWaveBuffer::AttachDevices(CWaveSystem* pSystem, CProfile* pProfile,
                                CMessageBox* pMessageBox) {
    m_pWaveSystem = pSystem;
    m_pProfile = pProfile;
    m_pMessageBox = pMessageBox;
}

bool CWaveBuffer::IsDeviceOpen(EWaveKind eKind) const {
    return (eKind == EWaveKind::Input ? m_hWaveIn : m_hWaveOut) != nullptr;
}

int CWaveBuffer::OpenDevice(EWaveKind eKind, CDeviceNotifier* pWindow, std::uint32_t nSamplesPerSec,
                            unsigned uBitsPerSample, unsigned nChannels) {
    // The record is filled before anything can fail, so it describes the requested format even
    // when the open does not succeed.
    PCMWAVEFORMAT& format = *m_pFormat;
    format.wFormatTag = 1;
    format.nChannels = static_cast<std::uint16_t>(nChannels);
    format.nSamplesPerSec = nSamplesPerSec;
    // Multiplied out before the division: 2 channels of 16 bits at 44,100 Hz give 176,400 bytes
    // per second, and the block align below is 4.
    format.nAvgBytesPerSec = nChannels * uBitsPerSample * nSamplesPerSec / 8;
    format.nBlockAlign = static_cast<std::uint16_t>(nChannels * uBitsPerSample / 8);
    format.wBitsPerSample = static_cast<std::uint16_t>(uBitsPerSample);
    format.wCbSize = 0;
    if (m_pWaveSystem == nullptr || m_pProfile == nullptr) {
        return MMSYSERR_NODRIVER;
    }
    int nDevice = ResolveDeviceId(*m_pWaveSystem, *m_pProfile, eKind);
    std::unique_ptr<CWaveDevice>& pDevice = eKind == EWaveKind::Input ? m_hWaveIn : m_hWaveOut;
    std::unique_ptr<CWaveDevice> pOpened;
    // Opened into a local pointer, so that a failed open leaves the member device as it was.
    int nResult = m_pWaveSystem->Open(eKind, nDevice, format, pWindow, pOpened);
    ++m_nOpenAttempts;
    m_nLastOpenDevice = nDevice;
    m_nLastOpenResult = nResult;
    if (nResult == MMSYSERR_NOERROR) {
        pDevice = std::move(pOpened);
    }
    return nResult;
}

int CWaveBuffer::OpenInput(CDeviceNotifier* pWindow, std::uint32_t nSamplesPerSec,
                           unsigned uBitsPerSample, unsigned nChannels) {
    return OpenDevice(EWaveKind::Input, pWindow, nSamplesPerSec, uBitsPerSample, nChannels);
}

int CWaveBuffer::OpenOutput(CDeviceNotifier* pWindow, std::uint32_t nSamplesPerSec,
                            unsigned uBitsPerSample, unsigned nChannels) {
    return OpenDevice(EWaveKind::Output, pWindow, nSamplesPerSec, uBitsPerSample, nChannels);
}

void CWaveBuffer::SetHeader(std::uint8_t* pData, std::uint32_t dwLength) {
    WAVEHDR* pHdr = WaveHdr();
    // Clears the flags and the recorded byte count of the previous use. InputStoppedByItself reads
    // both, and recording and playing share this one header.
    std::memset(pHdr, 0, sizeof(WAVEHDR));
    pHdr->lpData = pData;
    pHdr->dwBufferLength = dwLength;
    pHdr->dwUser = reinterpret_cast<std::uintptr_t>(m_pHdrUser);
}

// Fractions of a second are cut off, so 2.9 asks for 2 seconds. The range is tested before the
// cast, and a value below 1, of 2^32 or more, or not a number ends in result 1. The input device
// has to be opened first, otherwise preparing the header fails with MMSYSERR_INVALHANDLE.
int CWaveBuffer::StartRecording(double dSeconds, std::uint32_t nSamplesPerSec,
                                unsigned uBitsPerSample, unsigned nChannels) {
    // The device is told the size the block was allocated with; a length whose size the block
    // does not hold is never handed over.
    std::optional<std::uint32_t> dwLength =
        dSeconds >= 1.0 && dSeconds < 4294967296.0
            ? RecordBytes(static_cast<std::int64_t>(dSeconds), nSamplesPerSec, nChannels,
                          uBitsPerSample)
            : std::nullopt;
    if (!dwLength || *dwLength > m_hData.GetSize()) {
        return 1;
    }
    // Every failure below undoes this lock itself. On success it stays until CloseInput, because
    // the device writes into the block in the meantime.
    std::uint8_t* p = Lock();
    const CMemoryBlock* aHandles[] = {&m_hHdrUser, &m_hWaveHdr, &m_hData};
    // What is copied is the addresses of the three blocks, not their contents: 24 bytes on a
    // 64-bit machine, within the 32 allocated for m_hHdrUser.
    std::memcpy(m_pHdrUser, aHandles, sizeof(aHandles));
    SetHeader(p, *dwLength);
    m_bHeaderRecords = true;
    m_bInputStopAsked = false;
    WAVEHDR* pHdr = WaveHdr();
    int nResult = m_hWaveIn ? m_hWaveIn->PrepareHeader(pHdr) : MMSYSERR_INVALHANDLE;
    if (nResult != MMSYSERR_NOERROR) {
        unsigned uMessage = PrepareMessage(nResult);
        if (uMessage != 0 && m_pMessageBox != nullptr) {
            m_pMessageBox->Show(LoadString(uMessage), CMessageBox::EIcon::None);
        }
        Unlock();
        return 1;
    }
    if (m_hWaveIn->AddBuffer(pHdr) != MMSYSERR_NOERROR) {
        Unlock();
        return 2;
    }
    if (m_hWaveIn->Start() != MMSYSERR_NOERROR) {
        m_hWaveIn->UnprepareHeader(pHdr);
        Unlock();
        return 3;
    }
    // Set only now that the device runs, so that CloseInput does not unlock a block which a failed
    // start has already unlocked.
    m_bInputPinned = true;
    m_bHasData = true;
    return 0;
}

int CWaveBuffer::StopInput() {
    // Noted before the device is told, so that a buffer handed back during Stop is not taken for
    // one the device gave up by itself.
    m_bInputStopAsked = true;
    return m_hWaveIn ? m_hWaveIn->Stop() : MMSYSERR_INVALHANDLE;
}

// Closes one device and releases its pin. A close that is refused is tried again after a reset.
// The device object is gone before the block is unlocked, so it cannot touch memory that is no
// longer pinned. The two parts are independent and leave nothing to repeat, which makes a second
// call do nothing.
void CWaveBuffer::CloseDevice(std::unique_ptr<CWaveDevice>& pDevice, bool& bPinned) {
    if (pDevice) {
        pDevice->UnprepareHeader(WaveHdr());
        if (pDevice->Close() != MMSYSERR_NOERROR) {
            pDevice->Reset();
            pDevice->Close();
        }
        pDevice.reset();
    }
    if (bPinned) {
        Unlock();
        bPinned = false;
    }
}

bool CWaveBuffer::InputStoppedByItself() const {
    const WAVEHDR& hdr = GetWaveHdr();
    // With a buffer of 1,764,000 bytes, one that is done after 441,000 without a stop gives true,
    // while one filled to the end gives false. The first test rules out a header that was last set
    // up for playing.
    return m_bHeaderRecords && !m_bInputStopAsked && (hdr.dwFlags & WHDR_DONE) != 0 &&
           hdr.dwBytesRecorded < hdr.dwBufferLength;
}

void CWaveBuffer::CloseInput() {
    CloseDevice(m_hWaveIn, m_bInputPinned);
}

bool CWaveBuffer::Play(std::uint32_t dwOffset, std::uint32_t dwLength) {
    std::uint8_t* p = Lock();
    if (p != nullptr) {
        // Noted before the device is tried, so a play that fails also keeps the block pinned until
        // CloseOutput.
        m_bOutputPinned = true;
    }
    SetHeader(p == nullptr ? nullptr : p + dwOffset, dwLength);
    // The header describes playback from here on, and InputStoppedByItself must not read it as a
    // recording.
    m_bHeaderRecords = false;
    if (!m_hWaveOut || m_hWaveOut->PrepareHeader(WaveHdr()) != MMSYSERR_NOERROR) {
        return false;
    }
    return m_hWaveOut->Write(WaveHdr()) == MMSYSERR_NOERROR;
}

// Both are byte offsets and the end is exclusive: 1000 to 5000 plays 4000 bytes. The end must not
// lie before the start, since the unsigned difference would wrap to a huge length.
bool CWaveBuffer::PlayRange(std::uint32_t dwStart, std::uint32_t dwEnd) {
    return Play(dwStart, dwEnd - dwStart);
}

bool CWaveBuffer::PlayLength(std::uint32_t dwBytes) {
    return Play(0, dwBytes);
}

bool CWaveBuffer::PlayAll() {
    return Play(0, m_dwDataSize);
}

bool CWaveBuffer::PlayFrom(std::uint32_t dwStart, std::uint32_t dwBytes) {
    return Play(dwStart, dwBytes);
}

int CWaveBuffer::ResetOutput() {
    return m_hWaveOut ? m_hWaveOut->Reset() : MMSYSERR_INVALHANDLE;
}

void CWaveBuffer::CloseOutput() {
    CloseDevice(m_hWaveOut, m_bOutputPinned);
}

bool CWaveBuffer::GetDevicePosition(EWaveKind eKind, std::uint32_t& dwBytes) const {
    const std::unique_ptr<CWaveDevice>& pDevice =
        eKind == EWaveKind::Input ? m_hWaveIn : m_hWaveOut;
    return pDevice != nullptr && pDevice->GetPosition(dwBytes) == MMSYSERR_NOERROR;
}

} // namespace mirelo
