/*
 * Simulates wave devices that hold one queued buffer at a time. Most device operations go through
 * Call, which logs the name and fetches the scripted result before any state changes, so failed
 * calls are logged too. AddBuffer or Write queues a header, and Finish, Stop or Reset hands it
 * back through Return, which posts it to the notifier.
 */
#include "support/FakeWaveSystem.h"

#include <cstring>

namespace mirelo::test {

CFakeWaveDevice::~CFakeWaveDevice() {
    // A later Open may have replaced the pointer while this device was still alive; that newer
    // device must stay registered.
    if (m_system.m_pDevice == this) {
        m_system.m_pDevice = nullptr;
    }
}

int CFakeWaveDevice::Call(const char* pszName) {
    m_system.m_aLog.push_back(pszName);
    return m_system.FailureOf(pszName);
}

void CFakeWaveDevice::Return(std::uint32_t dwBytes) {
    WAVEHDR* pHdr = m_pQueued;
    // The slot is emptied before posting, so a receiver can unprepare the header without getting
    // WAVERR_STILLPLAYING.
    m_pQueued = nullptr;
    m_bRunning = false;
    pHdr->dwFlags = (pHdr->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    pHdr->dwBytesRecorded = dwBytes;
    m_pNotifier->Post(
        m_eKind == EWaveKind::Input ? EWaveMessage::InputData : EWaveMessage::OutputDone, pHdr);
}

void CFakeWaveDevice::Finish(std::uint32_t dwBytes, std::uint8_t byFill) {
    if (m_pQueued == nullptr) {
        return;
    }
    if (m_eKind == EWaveKind::Input) {
        // The caller keeps dwBytes within QueuedLength, as the fill covers exactly that many
        // bytes.
        std::memset(m_pQueued->lpData, byFill, dwBytes);
    }
    Return(dwBytes);
}

int CFakeWaveDevice::PrepareHeader(WAVEHDR* pHdr) {
    int nResult = Call("PrepareHeader");
    if (nResult == 0) {
        pHdr->dwFlags |= WHDR_PREPARED;
    }
    return nResult;
}

int CFakeWaveDevice::UnprepareHeader(WAVEHDR* pHdr) {
    int nResult = Call("UnprepareHeader");
    if (nResult != 0) {
        return nResult;
    }
    if (pHdr == m_pQueued) {
        return WAVERR_STILLPLAYING;
    }
    pHdr->dwFlags &= ~WHDR_PREPARED;
    return 0;
}

int CFakeWaveDevice::AddBuffer(WAVEHDR* pHdr) {
    int nResult = Call("AddBuffer");
    // Copied before WHDR_INQUEUE is set, and even when the call is scripted to fail.
    m_system.m_lastQueued = *pHdr;
    if (nResult == 0) {
        pHdr->dwFlags |= WHDR_INQUEUE;
        m_pQueued = pHdr;
    }
    return nResult;
}

int CFakeWaveDevice::Start() {
    int nResult = Call("Start");
    if (nResult == 0) {
        m_bRunning = true;
    }
    return nResult;
}

int CFakeWaveDevice::Stop() {
    int nResult = Call("Stop");
    // A buffer that was added but never started stays queued here; Reset returns it regardless.
    if (nResult == 0 && m_pQueued != nullptr && m_bRunning) {
        Finish(m_system.m_dwBytesSoFar);
    }
    return nResult;
}

int CFakeWaveDevice::Write(WAVEHDR* pHdr) {
    int nResult = Call("Write");
    m_system.m_lastQueued = *pHdr;
    if (nResult == 0) {
        pHdr->dwFlags |= WHDR_INQUEUE;
        m_pQueued = pHdr;
        // Output needs no separate Start: queuing the buffer sets it running.
        m_bRunning = true;
    }
    return nResult;
}

int CFakeWaveDevice::Reset() {
    int nResult = Call("Reset");
    if (nResult == 0 && m_pQueued != nullptr) {
        Finish(m_system.m_dwBytesSoFar);
    }
    return nResult;
}

int CFakeWaveDevice::Close() {
    int nResult = Call("Close");
    if (nResult != 0) {
        return nResult;
    }
    // A queued buffer blocks closing, so Reset has to return it first.
    return m_pQueued != nullptr ? WAVERR_STILLPLAYING : 0;
}

int CFakeWaveDevice::GetPosition(std::uint32_t& dwBytes) {
    dwBytes = m_system.m_dwPosition;
    return 0;
}

int CFakeWaveSystem::GetNumDevs(EWaveKind eKind) {
    return static_cast<int>(m_names[eKind].size());
}

std::string CFakeWaveSystem::GetDevName(EWaveKind eKind, int nDevice) {
    const std::vector<std::string>& aNames = m_names[eKind];
    if (nDevice < 0 || nDevice >= static_cast<int>(aNames.size())) {
        return {};
    }
    return aNames[nDevice];
}

int CFakeWaveSystem::FailureOf(const std::string& strOperation) {
    auto it = m_failures.find(strOperation);
    // An operation with no entry succeeds; a scripted failure repeats until FailWith overwrites
    // it.
    return it == m_failures.end() ? 0 : it->second;
}

int CFakeWaveSystem::Open(EWaveKind eKind, int nDevice, const PCMWAVEFORMAT& format,
                          CDeviceNotifier* pNotifier, std::unique_ptr<CWaveDevice>& pDevice) {
    m_aLog.push_back(std::string("Open ") + (eKind == EWaveKind::Input ? "Input " : "Output ") +
                     std::to_string(nDevice));
    m_lastFormat = format;
    if (int nResult = FailureOf("Open"); nResult != 0) {
        return nResult;
    }
    // With two names, devices 0 and 1 open and 2 gives MMSYSERR_BADDEVICEID; WAVE_MAPPER passes
    // even with no names.
    if (nDevice != WAVE_MAPPER && (nDevice < 0 || nDevice >= GetNumDevs(eKind))) {
        return MMSYSERR_BADDEVICEID;
    }
    auto pFake = std::make_unique<CFakeWaveDevice>(*this, eKind, pNotifier);
    // Non-owning: the caller gets ownership through pDevice, and the device's destructor clears
    // this pointer.
    m_pDevice = pFake.get();
    pDevice = std::move(pFake);
    return 0;
}

} // namespace mirelo::test
