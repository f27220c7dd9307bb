#include "platform/portaudio/PaWaveSystem.h"

#include <alsa/asoundlib.h>
#include <dirent.h>
#include <dlfcn.h>
#include <portaudio.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/WaveFormat.h"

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

// A running stream whose callback has not been called for this long has lost its device: the
// ALSA pulse plugin's stream spins in its own thread, never calling back, when the sound server
// goes away. (An idle server may keep a new capture waiting for about 1.5 s.)
constexpr std::chrono::seconds kStallTime{3};
// A stream to be ended whose callback has been silent this long is not asked to end (it may
// never answer); its buffer is taken from it instead.
constexpr std::chrono::seconds kQuietTime{1};
// How long a cancelled stream thread is given to end before its stream is left behind.
constexpr std::chrono::seconds kCancelTime{2};

// The watchdog looks at this step. A callback silent for longer while its thread keeps a
// processor busy has lost its device sooner than that: a thread waiting for a slow server sleeps.
constexpr std::chrono::milliseconds kWatchStep{200};

std::int64_t Now() {
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

// The processor time a thread of this process has used, in clock ticks; -1 when unknown.
long ThreadTicks(int nThread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(nThread) + "/stat");
    std::string strLine;
    if (nThread == 0 || !std::getline(stat, strLine)) {
        return -1;
    }
    // After the name in parentheses: state, then ten fields, then user and system time.
    std::istringstream fields(strLine.substr(strLine.rfind(')') + 1));
    std::string strField;
    long nUser = 0;
    long nSystem = 0;
    for (int i = 0; i < 11; ++i) {
        fields >> strField;
    }
    return fields >> nUser >> nSystem ? nUser + nSystem : -1;
}

// The threads of this process, as the kernel numbers them.
std::set<int> ProcessThreads() {
    std::set<int> threads;
    if (DIR* pDir = opendir("/proc/self/task")) {
        while (dirent* pEntry = readdir(pDir)) {
            if (int nThread = std::atoi(pEntry->d_name); nThread > 0) {
                threads.insert(nThread);
            }
        }
        closedir(pDir);
    }
    return threads;
}

// A stream thread is known by its kernel number; a signal of this module's own, sent to it,
// makes it name itself for pthread_cancel and accept the cancellation (PortAudio's thread may
// run with cancellation disabled while it retries a dead connection).
int NamingSignal() {
    return SIGRTMIN + 4;
}

std::atomic<pthread_t> g_namedThread{0};

void NameThisThread(int) {
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
    pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, nullptr);
    g_namedThread.store(pthread_self());
}

// The POSIX thread of kernel thread nThread of this process; 0 when it does not answer within
// a second (it has ended, or blocks the signal).
pthread_t NamedThread(int nThread) {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_handler = NameThisThread;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(NamingSignal(), &action, nullptr);
    });
    static std::mutex oneAtATime;
    std::lock_guard<std::mutex> lock(oneAtATime);
    g_namedThread.store(0);
    if (syscall(SYS_tgkill, getpid(), nThread, NamingSignal()) != 0) {
        return 0;
    }
    for (int i = 0; i < 1000 && g_namedThread.load() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return g_namedThread.exchange(0);
}

// What the callback shares with the user-interface thread. The user-interface thread sets the
// buffer before the stream starts and reads the count after it has ended.
struct CStreamState {
    // The device, for the finished callback; null once the device has left the stream behind.
    // Guarded by mutex, as is bFinished, which the finished callback sets and announces on
    // finished.
    std::mutex mutex;
    std::condition_variable finished;
    void* pOwner = nullptr;
    bool bFinished = false;
    std::uint8_t* pData = nullptr;
    std::uint32_t dwLength = 0;
    std::uint32_t dwDone = 0;
    // Output: silence played after the data, so that the data's end has left the device's
    // buffers when the stream ends (the ALSA pulse plugin reports the end too early).
    std::uint32_t dwTail = 0;
    std::uint32_t dwTailDone = 0;
    unsigned nChannels = 1;
    bool b8Bit = false;
    // When the callback was last called; whether it is running now; and whether the buffer was
    // taken from it because the device stalled, after which it touches the buffer no more.
    std::atomic<std::int64_t> nLastCall{0};
    std::atomic<int> nThread{0}; // the thread that calls back
    // The thread the start made, as the kernel names it, before it has called back; only for
    // stopping it (a starting thread may be busy without calling back for a while).
    int nStartedThread = 0;
    std::atomic<bool> bInCallback{false};
    std::atomic<bool> bCut{false};
    // The bytes the callback has handed over or taken so far (silence after the data
    // included), for the position the user-interface thread reads.
    std::atomic<std::uint32_t> nProgress{0};
};

// Brackets a callback: false when the buffer has been taken away, and the callback must leave
// it alone. Pairs with the watchdog's cut (both sequentially consistent), so that either the
// callback sees the cut or the watchdog waits for the callback to end.
class CCallbackScope {
public:
    explicit CCallbackScope(CStreamState& state) : m_state(state) {
        m_state.bInCallback.store(true);
        m_state.nLastCall.store(Now());
        if (m_state.nThread.load(std::memory_order_relaxed) == 0) {
            m_state.nThread.store(gettid(), std::memory_order_relaxed);
        }
    }
    ~CCallbackScope() { m_state.bInCallback.store(false); }
    bool MayWrite() const { return !m_state.bCut.load(); }

private:
    CStreamState& m_state;
};

int InputCallback(const void* pInput, void*, unsigned long nFrames, const PaStreamCallbackTimeInfo*,
                  PaStreamCallbackFlags, void* pUser) {
    auto* pState = static_cast<CStreamState*>(pUser);
    CCallbackScope scope(*pState);
    if (!scope.MayWrite()) {
        return paAbort;
    }
    const auto* pSamples = static_cast<const std::int16_t*>(pInput);
    std::uint32_t dwLeft = pState->dwLength - pState->dwDone;
    std::uint8_t* pOut = pState->pData + pState->dwDone;
    std::uint32_t dwSamples = static_cast<std::uint32_t>(nFrames) * pState->nChannels;
    std::uint32_t dwBytes = pState->b8Bit ? dwSamples : dwSamples * 2;
    if (dwBytes > dwLeft) {
        dwBytes = dwLeft;
    }
    if (pSamples == nullptr) {
        std::memset(pOut, pState->b8Bit ? 0x80 : 0, dwBytes);
    } else if (pState->b8Bit) {
        for (std::uint32_t i = 0; i < dwBytes; ++i) {
            pOut[i] = static_cast<std::uint8_t>((pSamples[i] >> 8) + 128);
        }
    } else {
        std::memcpy(pOut, pSamples, dwBytes);
    }
    pState->dwDone += dwBytes;
    // Released: a thread that reads the position may read the bytes below it.
    pState->nProgress.store(pState->dwDone, std::memory_order_release);
    return pState->dwDone == pState->dwLength ? paComplete : paContinue;
}

int OutputCallback(const void*, void* pOutput, unsigned long nFrames,
                   const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* pUser) {
    auto* pState = static_cast<CStreamState*>(pUser);
    CCallbackScope scope(*pState);
    auto* pOut = static_cast<std::uint8_t*>(pOutput);
    std::uint32_t dwWanted =
        static_cast<std::uint32_t>(nFrames) * pState->nChannels * (pState->b8Bit ? 1 : 2);
    if (!scope.MayWrite()) {
        std::memset(pOut, pState->b8Bit ? 0x80 : 0, dwWanted);
        return paAbort;
    }
    std::uint32_t dwLeft = pState->dwLength - pState->dwDone;
    std::uint32_t dwBytes = dwWanted < dwLeft ? dwWanted : dwLeft;
    std::memcpy(pOut, pState->pData + pState->dwDone, dwBytes);
    std::memset(pOut + dwBytes, pState->b8Bit ? 0x80 : 0, dwWanted - dwBytes);
    pState->dwDone += dwBytes;
    if (pState->dwDone < pState->dwLength) {
        pState->nProgress.store(pState->dwDone, std::memory_order_relaxed);
        return paContinue;
    }
    pState->dwTailDone += dwWanted - dwBytes;
    pState->nProgress.store(pState->dwDone + pState->dwTailDone, std::memory_order_relaxed);
    return pState->dwTailDone >= pState->dwTail ? paComplete : paContinue;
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
            EndStream();
            if (!LeaveIfLost()) {
                Pa_CloseStream(m_pStream);
                m_system.AddOpenStream(-1);
            }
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
            m_state.dwTail = static_cast<std::uint32_t>(dTail * format.nSamplesPerSec) *
                             format.nChannels * (m_state.b8Bit ? 1 : 2);
            m_dwLatencyBytes = static_cast<std::uint32_t>(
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
        // Aborted rather than stopped: a recording has nothing queued for the device to finish.
        return EndStream();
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
        int nResult = EndStream();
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
        EndWatch();
        if (LeaveIfLost()) {
            return MMSYSERR_NOERROR;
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
        dwBytes =
            m_eKind == EWaveKind::Output
                ? HeardBytes()
                : std::min(m_state.nProgress.load(std::memory_order_acquire), m_state.dwLength);
        return MMSYSERR_NOERROR;
    }

private:
    // Output: the bytes handed over (the silence after the data included) less the stream's
    // latency, at most the buffer. A buffer played out with its silence was heard whole.
    std::uint32_t HeardBytes() const {
        const std::uint32_t dwBytes = m_state.nProgress.load(std::memory_order_relaxed);
        return std::min(dwBytes > m_dwLatencyBytes ? dwBytes - m_dwLatencyBytes : 0,
                        m_state.dwLength);
    }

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
        m_state.dwLength = pHdr->dwBufferLength;
        m_state.dwDone = 0;
        m_state.dwTailDone = 0;
        m_state.nProgress.store(0);
        m_pQueued.store(pHdr);
        return MMSYSERR_NOERROR;
    }

    int Run() {
        if (m_state.dwLength == 0) {
            Return(); // nothing to record or play: the buffer is done at once
            return MMSYSERR_NOERROR;
        }
        // A stream that ended by itself must be stopped before it can start again.
        EndWatch();
        Pa_StopStream(m_pStream);
        m_state.bCut.store(false);
        m_state.nLastCall.store(Now());
        // Each start runs a thread of its own.
        m_state.nThread.store(0, std::memory_order_relaxed);
        m_state.nStartedThread = 0;
        {
            std::lock_guard<std::mutex> lock(m_state.mutex);
            m_state.bFinished = false;
        }
        // The thread the start makes is known before it calls back, if it alone was made.
        std::set<int> before = ProcessThreads();
        PaError nError = Pa_StartStream(m_pStream);
        if (nError != paNoError) {
            return ResultOf(nError);
        }
        std::vector<int> aMade;
        for (int nThread : ProcessThreads()) {
            if (before.count(nThread) == 0) {
                aMade.push_back(nThread);
            }
        }
        if (aMade.size() == 1) {
            m_state.nStartedThread = aMade[0];
        }
        m_bStarted = true;
        m_bWatching = true;
        m_watchdog = std::thread([this] { Watch(); });
        return MMSYSERR_NOERROR;
    }

    // While the buffer is queued: when the callback falls silent, the device is gone, and the
    // buffer returns with what it holds so far.
    void Watch() {
        std::unique_lock<std::mutex> lock(m_watchMutex);
        const long nTicksPerSec = sysconf(_SC_CLK_TCK);
        long nLastTicks = -1;
        while (m_bWatching && m_pQueued.load() != nullptr) {
            m_watchWake.wait_for(lock, kWatchStep);
            std::chrono::steady_clock::duration silent(Now() - m_state.nLastCall.load());
            bool bLost = silent > kStallTime;
            if (silent > kWatchStep) {
                // Busy for more than half of the last step without calling back.
                long nTicks = ThreadTicks(m_state.nThread.load(std::memory_order_relaxed));
                bLost =
                    bLost || (nLastTicks >= 0 && nTicks >= 0 && nTicksPerSec > 0 &&
                              (nTicks - nLastTicks) * 1000 / nTicksPerSec > kWatchStep.count() / 2);
                nLastTicks = nTicks;
            } else {
                nLastTicks = -1;
            }
            if (m_bWatching && m_pQueued.load() != nullptr && bLost) {
                Cut();
                break;
            }
        }
    }

    // Takes the buffer from the callback, which touches it no more, and returns it; then stops
    // the stream's thread.
    void Cut() {
        m_state.bCut.store(true);
        while (m_state.bInCallback.load()) {
            std::this_thread::yield();
        }
        Return();
        CancelThread();
    }

    // A stream whose server has died may keep its thread spinning for ever (PortAudio's ALSA
    // thread retries the dead connection without pause, printing each failure). The thread is
    // cancelled: it ends at its next system call, PortAudio's exit handler finishes the stream,
    // and the stream can then be closed as any other (or, should the exit handler block on the
    // dead connection, the thread waits there without using a processor, and the stream is
    // left behind). The thread is the one that called back, else the one the start made.
    void CancelThread() {
        {
            std::lock_guard<std::mutex> lock(m_state.mutex);
            if (m_state.bFinished) {
                return;
            }
        }
        int nThread = m_state.nThread.load(std::memory_order_relaxed);
        if (nThread == 0) {
            nThread = m_state.nStartedThread;
        }
        pthread_t thread = nThread != 0 ? NamedThread(nThread) : 0;

        std::lock_guard<std::mutex> lock(m_state.mutex);
        if (!m_state.bFinished && thread != 0) {
            pthread_cancel(thread);
        }
    }

    // Ends a running stream: aborted while its callback is alive; a stream whose callback has
    // fallen silent may never end an abort (PortAudio's ALSA thread spins once the sound server
    // is gone), so its buffer is cut from it instead.
    int EndStream() {
        EndWatch();
        if (!m_bStarted) {
            return MMSYSERR_NOERROR;
        }
        m_bStarted = false;
        std::chrono::steady_clock::duration silent(Now() - m_state.nLastCall.load());
        if (m_state.bCut.load() || silent > kQuietTime) {
            Cut();
            return MMSYSERR_NOERROR;
        }
        int nResult = ResultOf(Pa_AbortStream(m_pStream));
        Return();
        return nResult;
    }

    // A cut stream that has not finished, even once its thread was cancelled, is never called
    // again: closing it would wait for a thread that may never end. It is left open with its
    // state, and keeps PortAudio from being terminated; true when that was done.
    bool LeaveIfLost() {
        if (!m_state.bCut.load()) {
            return false;
        }
        std::unique_lock<std::mutex> lock(m_state.mutex);
        if (m_state.finished.wait_for(lock, kCancelTime, [this] { return m_state.bFinished; })) {
            return false;
        }
        m_state.pOwner = nullptr;
        m_pOwnedState.release();
        m_pStream = nullptr;
        return true;
    }

    void EndWatch() {
        {
            std::lock_guard<std::mutex> lock(m_watchMutex);
            m_bWatching = false;
        }
        m_watchWake.notify_all();
        if (m_watchdog.joinable()) {
            m_watchdog.join();
        }
    }

    // Marks the queued buffer done and posts its message; once per buffer, from whichever
    // thread gets there first.
    void Return() {
        WAVEHDR* pHdr = m_pQueued.exchange(nullptr);
        if (pHdr == nullptr) {
            return;
        }
        // Output: the bytes the listener heard. Those handed over last were still in the
        // device's buffers, and are lost with a sound server that went away.
        pHdr->dwBytesRecorded = m_eKind == EWaveKind::Output ? HeardBytes() : m_state.dwDone;
        pHdr->dwFlags = (pHdr->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        if (!m_bSilent && m_pNotifier != nullptr) {
            m_pNotifier->Post(m_eKind == EWaveKind::Input ? EWaveMessage::InputData
                                                          : EWaveMessage::OutputDone,
                              pHdr);
        }
    }

    static void Finished(void* pUser) {
        auto* pState = static_cast<CStreamState*>(pUser);
        std::lock_guard<std::mutex> lock(pState->mutex);
        pState->bFinished = true;
        pState->finished.notify_all();
        if (pState->pOwner != nullptr) {
            static_cast<CPaWaveDevice*>(pState->pOwner)->Return();
        }
    }

    CPaWaveSystem& m_system;
    EWaveKind m_eKind;
    CDeviceNotifier* m_pNotifier;
    PaStream* m_pStream = nullptr;
    // On the heap, since a stream left behind keeps it.
    std::unique_ptr<CStreamState> m_pOwnedState = std::make_unique<CStreamState>();
    CStreamState& m_state = *m_pOwnedState;
    std::atomic<WAVEHDR*> m_pQueued{nullptr};
    std::atomic<bool> m_bSilent{false};
    bool m_bStarted = false;
    std::thread m_watchdog;
    std::mutex m_watchMutex;
    std::condition_variable m_watchWake;
    bool m_bWatching = false; // guarded by m_watchMutex
    // Output: the stream's latency, in whole frames' bytes.
    std::uint32_t m_dwLatencyBytes = 0;
};

} // namespace

CPaWaveSystem::CPaWaveSystem() = default;

CPaWaveSystem::~CPaWaveSystem() {
    // A stream left behind by a lost device would keep termination waiting for ever.
    if (m_bInitialised && m_nOpenStreams == 0) {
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
    m_aInputs.clear();
    m_aOutputs.clear();
    int nCount = Pa_GetDeviceCount();
    for (int i = 0; i < nCount; ++i) {
        const PaDeviceInfo* pInfo = Pa_GetDeviceInfo(i);
        if (pInfo == nullptr) {
            continue;
        }
        if (pInfo->maxInputChannels > 0) {
            m_aInputs.push_back(i);
        }
        if (pInfo->maxOutputChannels > 0) {
            m_aOutputs.push_back(i);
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
    return static_cast<int>((eKind == EWaveKind::Input ? m_aInputs : m_aOutputs).size());
}

std::string CPaWaveSystem::GetDevName(EWaveKind eKind, int nDevice) {
    if (!Initialise()) {
        return {};
    }
    const std::vector<int>& aDevices = eKind == EWaveKind::Input ? m_aInputs : m_aOutputs;
    if (nDevice < 0 || nDevice >= static_cast<int>(aDevices.size())) {
        return {};
    }
    const PaDeviceInfo* pInfo = Pa_GetDeviceInfo(aDevices[nDevice]);
    return pInfo != nullptr && pInfo->name != nullptr ? pInfo->name : "";
}

int CPaWaveSystem::FindDevice(EWaveKind eKind, int nDevice) {
    const std::vector<int>& aDevices = eKind == EWaveKind::Input ? m_aInputs : m_aOutputs;
    if (nDevice != WAVE_MAPPER) {
        return nDevice >= 0 && nDevice < static_cast<int>(aDevices.size()) ? aDevices[nDevice] : -2;
    }
    PaHostApiIndex nAlsa = Pa_HostApiTypeIdToHostApiIndex(paALSA);
    for (const char* pszServer : {"pipewire", "pulse", "default"}) {
        for (int nIndex : aDevices) {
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
