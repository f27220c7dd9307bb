// A scripted stand-in for the wave devices: named devices of each kind, a result to fail each
// operation with, a log of the calls, and a device that returns its buffer when the test says
// so (Finish) or as the real ones do on Stop and Reset. Returns are posted to the notifier
// given at open, as a real device posts them from its own thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/WaveBuffer.h"
#include "platform/WaveDevice.h"

namespace mirelo::test {

class CFakeWaveSystem;

class CFakeWaveDevice : public CWaveDevice {
public:
    CFakeWaveDevice(CFakeWaveSystem& system, EWaveKind eKind, CDeviceNotifier* pNotifier)
        : m_system(system), m_eKind(eKind), m_pNotifier(pNotifier) {}
    ~CFakeWaveDevice() override;

    int PrepareHeader(WAVEHDR* pHdr) override;
    int UnprepareHeader(WAVEHDR* pHdr) override;
    int AddBuffer(WAVEHDR* pHdr) override;
    int Start() override;
    int Stop() override;
    int Write(WAVEHDR* pHdr) override;
    int Reset() override;
    int Close() override;
    int GetPosition(std::uint32_t& dwBytes) override;

    // The device fills (recording) the first dwBytes of its buffer with byFill and returns it.
    // Fewer bytes than the buffer holds, with no Stop: a device that went away mid-recording.
    void Finish(std::uint32_t dwBytes, std::uint8_t byFill = 0x5a);
    bool IsQueued() const { return m_pQueued != nullptr; }
    // The length of the queued buffer, which a recording that runs to its end fills.
    std::uint32_t QueuedLength() const { return m_pQueued ? m_pQueued->dwBufferLength : 0; }
    bool IsRunning() const { return m_bRunning; }

private:
    int Call(const char* pszName);
    void Return(std::uint32_t dwBytes);

    CFakeWaveSystem& m_system;
    EWaveKind m_eKind;
    CDeviceNotifier* m_pNotifier;
    WAVEHDR* m_pQueued = nullptr;
    bool m_bRunning = false;
};

class CFakeWaveSystem : public CWaveSystem {
public:
    void Refresh() override { m_aLog.push_back("Refresh"); }
    int GetNumDevs(EWaveKind eKind) override;
    std::string GetDevName(EWaveKind eKind, int nDevice) override;
    int Open(EWaveKind eKind, int nDevice, const PCMWAVEFORMAT& format, CDeviceNotifier* pNotifier,
             std::unique_ptr<CWaveDevice>& pDevice) override;

    std::vector<std::string>& Names(EWaveKind eKind) { return m_names[eKind]; }
    // The next calls of that operation ("Open", "PrepareHeader", "AddBuffer", "Start",
    // "Stop", "Write", "Reset", "Close", "UnprepareHeader") fail with nResult (0 again: succeed).
    void FailWith(const std::string& strOperation, int nResult) {
        m_failures[strOperation] = nResult;
    }
    int FailureOf(const std::string& strOperation);

    // "Open Input 2" and the like, in call order.
    std::vector<std::string> m_aLog;
    PCMWAVEFORMAT m_lastFormat;
    // The header as it was when the last buffer was queued (AddBuffer or Write).
    WAVEHDR m_lastQueued{};
    // Bytes an input device has recorded (filled with 0x5a) when stopped or reset.
    std::uint32_t m_dwBytesSoFar = 0;
    CFakeWaveDevice* m_pDevice = nullptr; // the device opened last, while it lives
    // What the devices report as their position (not logged: the view asks many times).
    std::uint32_t m_dwPosition = 0;

private:
    std::map<EWaveKind, std::vector<std::string>> m_names;
    std::map<std::string, int> m_failures;
};

} // namespace mirelo::test
