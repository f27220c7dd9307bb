#include "platform/portaudio/PaWaveSystem.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "document/WaveBuffer.h"

namespace mirelo {

namespace {

void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}
void SilentJack(const char*) {}

// ALSA's and JACK's complaints about devices and servers that are not there would flood the
// console at every start-up; JACK is asked never to start a server for us.
void SilenceBackends() {
    snd_lib_error_set_handler(SilentAlsa);
    setenv("JACK_NO_START_SERVER", "1", 0);
    using CJackReporter = void (*)(void (*)(const char*));
    for (const char* pszName : {"jack_set_error_function", "jack_set_info_function"}) {
        if (void* pfn = dlsym(RTLD_DEFAULT, pszName)) {
            reinterpret_cast<CJackReporter>(pfn)(SilentJack);
        }
    }
}

int ResultOf(PaError nError) {
    switch (nError) {
    case paNoError:
        return MMSYSERR_NOERROR;
    case paInsufficientMemory:
        return MMSYSERR_NOMEM;
    case paInvalidDevice:
        return MMSYSERR_BADDEVICEID;
    case paDeviceUnavailable:
        return MMSYSERR_ALLOCATED;
    case paInvalidChannelCount:
    case paInvalidSampleRate:
    case paSampleFormatNotSupported:
        return WAVERR_BADFORMAT;
    case paNotInitialized:
    case paHostApiNotFound:
        return MMSYSERR_NODRIVER;
    default:
        return MMSYSERR_ERROR;
    }
}

// What the callback shares with the user-interface thread. The user-interface thread sets the
// buffer before the stream starts and reads the count after it has ended.
struct CStreamState {
    void* pOwner = nullptr; // the device, for the finished callback
    std::uint8_t* pData = nullptr;
    std::uint32_t nLength = 0;
    std::uint32_t nDone = 0;
    // Output: silence played after the data, so that the data's end has left the device's
    // buffers when the stream ends (the ALSA pulse plugin reports the end too early).
    std::uint32_t nTail = 0;
    std::uint32_t nTailDone = 0;
    unsigned nChannels = 1;
    bool b8Bit = false;
    // The bytes the callback has handed over or taken so far (silence after the data
    // included), for the position the user-interface thread reads.
    std::atomic<std::uint32_t> nProgress{0};
};

int InputCallback(const void* pInput, void*, unsigned long nFrames, const PaStreamCallbackTimeInfo*,
                  PaStreamCallbackFlags, void* pUser) {
    auto* pState = static_cast<CStreamState*>(pUser);
    const auto* pSamples = static_cast<const std::int16_t*>(pInput);
    std::uint32_t nLeft = pState->nLength - pState->nDone;
    std::uint8_t* pOut = pState->pData + pState->nDone;
    std::uint32_t nSamples = static_cast<std::uint32_t>(nFrames) * pState->nChannels;
    std::uint32_t nBytes = pState->b8Bit ? nSamples : nSamples * 2;
    if (nBytes > nLeft) {
        nBytes = nLeft;
    }
    if (pSamples == nullptr) {
        std::memset(pOut, pState->b8Bit ? 0x80 : 0, nBytes);
    } else if (pState->b8Bit) {
        for (std::uint32_t i = 0; i < nBytes; ++i) {
            pOut[i] = static_cast<std::uint8_t>((pSamples[i] >> 8) + 128);
        }
    } else {
        std::memcpy(pOut, pSamples, nBytes);
    }
    pState->nDone += nBytes;
    pState->nProgress.store(pState->nDone, std::memory_order_relaxed);
    return pState->nDone == pState->nLength ? paComplete : paContinue;
}

int OutputCallback(const void*, void* pOutput, unsigned long nFrames,
                   const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* pUser) {
    auto* pState = static_cast<CStreamState*>(pUser);
    auto* pOut = static_cast<std::uint8_t*>(pOutput);
    std::uint32_t nWanted =
        static_cast<std::uint32_t>(nFrames) * pState->nChannels * (pState->b8Bit ? 1 : 2);
    std::uint32_t nLeft = pState->nLength - pState->nDone;
    std::uint32_t nBytes = nWanted < nLeft ? nWanted : nLeft;
    std::memcpy(pOut, pState->pData + pState->nDone, nBytes);
    std::memset(pOut + nBytes, pState->b8Bit ? 0x80 : 0, nWanted - nBytes);
    pState->nDone += nBytes;
    if (pState->nDone < pState->nLength) {
        pState->nProgress.store(pState->nDone, std::memory_order_relaxed);
        return paContinue;
    }
    pState->nTailDone += nWanted - nBytes;
    pState->nProgress.store(pState->nDone + pState->nTailDone, std::memory_order_relaxed);
    return pState->nTailDone >= pState->nTail ? paComplete : paContinue;
}

class CPaWaveDevice : public CWaveDevice {
public:
    CPaWaveDevice(CPaWaveSystem& system, EWaveKind eKind, CDeviceNotifier* pNotifier)
        : m_system(system), m_eKind(eKind), m_pNotifier(pNotifier) {
        m_state.pOwner = this;
    }

    ~CPaWaveDevice() override {
        if (m_pStream != nullptr) {
            // Nobody waits for this buffer any more.
            m_bSilent = true;
            Pa_AbortStream(m_pStream);
            Pa_CloseStream(m_pStream);
            m_system.AddOpenStream(-1);
        }
    }

    int OpenStream(int nPaDevice, const PCMWAVEFORMAT& format) {
        m_state.nChannels = format.nChannels;
        m_state.b8Bit = format.wBitsPerSample == 8;
        const PaDeviceInfo* pInfo = Pa_GetDeviceInfo(nPaDevice);
        PaStreamParameters params{};
        params.device = nPaDevice;
        params.channelCount = format.nChannels;
        params.sampleFormat = m_eKind == EWaveKind::Output && m_state.b8Bit ? paUInt8 : paInt16;
        // The ALSA pulse plugin underruns at the devices' low default latencies.
        double dLatency = m_eKind == EWaveKind::Input ? pInfo->defaultHighInputLatency
                                                      : pInfo->defaultHighOutputLatency;
        params.suggestedLatency = dLatency < 0.1 ? 0.1 : dLatency;
        bool bInput = m_eKind == EWaveKind::Input;
        PaError nError =
            Pa_OpenStream(&m_pStream, bInput ? &params : nullptr, bInput ? nullptr : &params,
                          format.nSamplesPerSec, paFramesPerBufferUnspecified, paClipOff,
                          bInput ? InputCallback : OutputCallback, &m_state);
        if (nError != paNoError) {
            m_pStream = nullptr;
            return ResultOf(nError);
        }
        Pa_SetStreamFinishedCallback(m_pStream, Finished);
        if (!bInput) {
            const PaStreamInfo* pStreamInfo = Pa_GetStreamInfo(m_pStream);
            double dTail = (pStreamInfo != nullptr ? pStreamInfo->outputLatency : 0.1) + 0.05;
            m_state.nTail = static_cast<std::uint32_t>(dTail * format.nSamplesPerSec) *
                            format.nChannels * (m_state.b8Bit ? 1 : 2);
            m_nLatencyBytes = static_cast<std::uint32_t>(
                                  (pStreamInfo != nullptr ? pStreamInfo->outputLatency : 0.0) *
                                  format.nSamplesPerSec) *
                              format.nBlockAlign;
        }
        m_system.AddOpenStream(1);
        return MMSYSERR_NOERROR;
    }

    int PrepareHeader(WAVEHDR* pHdr) override {
        if (m_pStream == nullptr) {
            return MMSYSERR_INVALHANDLE;
        }
        if (pHdr == nullptr || pHdr->lpData == nullptr) {
            return MMSYSERR_INVALPARAM;
        }
        pHdr->dwFlags |= WHDR_PREPARED;
        return MMSYSERR_NOERROR;
    }

    int UnprepareHeader(WAVEHDR* pHdr) override {
        if (m_pStream == nullptr) {
            return MMSYSERR_INVALHANDLE;
        }
        if (pHdr == m_pQueued.load()) {
            return WAVERR_STILLPLAYING;
        }
        pHdr->dwFlags &= ~WHDR_PREPARED;
        return MMSYSERR_NOERROR;
    }

    int AddBuffer(WAVEHDR* pHdr) override {
        if (m_eKind != EWaveKind::Input) {
            return MMSYSERR_NOTSUPPORTED;
        }
        return Queue(pHdr);
    }

    int Start() override {
        if (m_eKind != EWaveKind::Input) {
            return MMSYSERR_NOTSUPPORTED;
        }
        if (m_pQueued.load() == nullptr) {
            return MMSYSERR_ERROR;
        }
        return Run();
    }

    int Stop() override {
        if (m_eKind != EWaveKind::Input) {
            return MMSYSERR_NOTSUPPORTED;
        }
        if (m_pStream == nullptr) {
            return MMSYSERR_INVALHANDLE;
        }
        if (m_bStarted) {
            m_bStarted = false;
            return ResultOf(Pa_StopStream(m_pStream));
        }
        return MMSYSERR_NOERROR;
    }

    int Write(WAVEHDR* pHdr) override {
        if (m_eKind != EWaveKind::Output) {
            return MMSYSERR_NOTSUPPORTED;
        }
        int nResult = Queue(pHdr);
        return nResult != MMSYSERR_NOERROR ? nResult : Run();
    }

    int Reset() override {
        if (m_pStream == nullptr) {
            return MMSYSERR_INVALHANDLE;
        }
        int nResult = MMSYSERR_NOERROR;
        if (m_bStarted) {
            m_bStarted = false;
            nResult = ResultOf(Pa_AbortStream(m_pStream));
        }
        // A buffer that never reached a running stream returns here.
        Return();
        return nResult;
    }

    int Close() override {
        if (m_pStream == nullptr) {
            return MMSYSERR_INVALHANDLE;
        }
        if (m_pQueued.load() != nullptr) {
            return WAVERR_STILLPLAYING;
        }
        PaError nError = Pa_CloseStream(m_pStream);
        m_pStream = nullptr;
        m_system.AddOpenStream(-1);
        return ResultOf(nError);
    }

    int GetPosition(std::uint32_t& dwBytes) override {
        if (m_pStream == nullptr) {
            return MMSYSERR_INVALHANDLE;
        }
        std::uint32_t nBytes = m_state.nProgress.load(std::memory_order_relaxed);
        if (m_eKind == EWaveKind::Output) {
            nBytes = nBytes > m_nLatencyBytes ? nBytes - m_nLatencyBytes : 0;
        }
        dwBytes = std::min(nBytes, m_state.nLength);
        return MMSYSERR_NOERROR;
    }

private:
    int Queue(WAVEHDR* pHdr) {
        if (m_pStream == nullptr) {
            return MMSYSERR_INVALHANDLE;
        }
        if ((pHdr->dwFlags & WHDR_PREPARED) == 0) {
            return WAVERR_UNPREPARED;
        }
        if (m_pQueued.load() != nullptr || m_bStarted) {
            return MMSYSERR_ERROR; // one buffer at a time
        }
        pHdr->dwFlags = (pHdr->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
        pHdr->dwBytesRecorded = 0;
        m_state.pData = pHdr->lpData;
        m_state.nLength = pHdr->dwBufferLength;
        m_state.nDone = 0;
        m_state.nTailDone = 0;
        m_state.nProgress.store(0);
        m_pQueued.store(pHdr);
        return MMSYSERR_NOERROR;
    }

    int Run() {
        if (m_state.nLength == 0) {
            Return(); // nothing to record or play: the buffer is done at once
            return MMSYSERR_NOERROR;
        }
        // A stream that ended by itself must be stopped before it can start again.
        Pa_StopStream(m_pStream);
        PaError nError = Pa_StartStream(m_pStream);
        if (nError != paNoError) {
            return ResultOf(nError);
        }
        m_bStarted = true;
        return MMSYSERR_NOERROR;
    }

    // Marks the queued buffer done and posts its message; once per buffer, from whichever
    // thread gets there first.
    void Return() {
        WAVEHDR* pHdr = m_pQueued.exchange(nullptr);
        if (pHdr == nullptr) {
            return;
        }
        if (m_eKind == EWaveKind::Input) {
            pHdr->dwBytesRecorded = m_state.nDone;
        }
        pHdr->dwFlags = (pHdr->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        if (!m_bSilent && m_pNotifier != nullptr) {
            m_pNotifier->Post(m_eKind == EWaveKind::Input ? EWaveMessage::InputData
                                                          : EWaveMessage::OutputDone,
                              pHdr);
        }
    }

    static void Finished(void* pUser) {
        static_cast<CPaWaveDevice*>(static_cast<CStreamState*>(pUser)->pOwner)->Return();
    }

    CPaWaveSystem& m_system;
    EWaveKind m_eKind;
    CDeviceNotifier* m_pNotifier;
    PaStream* m_pStream = nullptr;
    CStreamState m_state;
    std::atomic<WAVEHDR*> m_pQueued{nullptr};
    std::atomic<bool> m_bSilent{false};
    bool m_bStarted = false;
    // Output: the stream's latency, in whole frames' bytes.
    std::uint32_t m_nLatencyBytes = 0;
};

} // namespace

CPaWaveSystem::CPaWaveSystem() = default;

CPaWaveSystem::~CPaWaveSystem() {
    if (m_bInitialised) {
        Pa_Terminate();
    }
}

bool CPaWaveSystem::Initialise() {
    if (m_bInitialised || m_bFailed) {
        return m_bInitialised;
    }
    SilenceBackends();
    if (Pa_Initialize() != paNoError) {
        m_bFailed = true;
        return false;
    }
    m_bInitialised = true;
    List();
    return true;
}

void CPaWaveSystem::List() {
    m_inputs.clear();
    m_outputs.clear();
    int nCount = Pa_GetDeviceCount();
    for (int i = 0; i < nCount; ++i) {
        const PaDeviceInfo* pInfo = Pa_GetDeviceInfo(i);
        if (pInfo == nullptr) {
            continue;
        }
        if (pInfo->maxInputChannels > 0) {
            m_inputs.push_back(i);
        }
        if (pInfo->maxOutputChannels > 0) {
            m_outputs.push_back(i);
        }
    }
}

void CPaWaveSystem::Refresh() {
    if (!m_bInitialised) {
        m_bFailed = false;
        Initialise();
        return;
    }
    if (m_nOpenStreams == 0) {
        Pa_Terminate();
        m_bInitialised = false;
        Initialise();
    }
}

int CPaWaveSystem::GetNumDevs(EWaveKind eKind) {
    if (!Initialise()) {
        return 0;
    }
    return static_cast<int>((eKind == EWaveKind::Input ? m_inputs : m_outputs).size());
}

std::string CPaWaveSystem::GetDevName(EWaveKind eKind, int nDevice) {
    if (!Initialise()) {
        return {};
    }
    const std::vector<int>& devices = eKind == EWaveKind::Input ? m_inputs : m_outputs;
    if (nDevice < 0 || nDevice >= static_cast<int>(devices.size())) {
        return {};
    }
    const PaDeviceInfo* pInfo = Pa_GetDeviceInfo(devices[nDevice]);
    return pInfo != nullptr && pInfo->name != nullptr ? pInfo->name : "";
}

int CPaWaveSystem::FindDevice(EWaveKind eKind, int nDevice) {
    const std::vector<int>& devices = eKind == EWaveKind::Input ? m_inputs : m_outputs;
    if (nDevice != WAVE_MAPPER) {
        return nDevice >= 0 && nDevice < static_cast<int>(devices.size()) ? devices[nDevice] : -2;
    }
    PaHostApiIndex nAlsa = Pa_HostApiTypeIdToHostApiIndex(paALSA);
    for (const char* pszServer : {"pipewire", "pulse", "default"}) {
        for (int nIndex : devices) {
            const PaDeviceInfo* pInfo = Pa_GetDeviceInfo(nIndex);
            if (pInfo->hostApi == nAlsa && std::strcmp(pInfo->name, pszServer) == 0) {
                return nIndex;
            }
        }
    }
    PaDeviceIndex nDefault =
        eKind == EWaveKind::Input ? Pa_GetDefaultInputDevice() : Pa_GetDefaultOutputDevice();
    return nDefault == paNoDevice ? -1 : nDefault;
}

int CPaWaveSystem::Open(EWaveKind eKind, int nDevice, const PCMWAVEFORMAT& format,
                        CDeviceNotifier* pNotifier, std::unique_ptr<CWaveDevice>& pDevice) {
    if ((format.wBitsPerSample != 8 && format.wBitsPerSample != 16) ||
        (format.nChannels != 1 && format.nChannels != 2) || format.nSamplesPerSec == 0 ||
        format.wFormatTag != 1) {
        return WAVERR_BADFORMAT;
    }
    if (!Initialise()) {
        return MMSYSERR_NODRIVER;
    }
    int nPaDevice = FindDevice(eKind, nDevice);
    if (nPaDevice == -2) {
        return MMSYSERR_BADDEVICEID;
    }
    if (nPaDevice < 0) {
        return MMSYSERR_NODRIVER;
    }
    auto pOpened = std::make_unique<CPaWaveDevice>(*this, eKind, pNotifier);
    int nResult = pOpened->OpenStream(nPaDevice, format);
    if (nResult == MMSYSERR_NOERROR) {
        pDevice = std::move(pOpened);
    }
    return nResult;
}

} // namespace mirelo
