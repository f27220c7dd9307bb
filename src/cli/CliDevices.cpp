/*
 * Lets a command record or play without a window, with device messages arriving in a queue that
 * WaitUntilDone polls. UseWaveSystem must run before a CCliDevices is built, because the
 * constructor dereferences the stored pointer. The constructor puts any requested device into a
 * profile whose writes last only for the run, then attaches both to the session's document. After
 * the document has started a device, WaitUntilDone sees it through to its close.
 */
#include "cli/CliDevices.h"

#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>

#include "audio/DeviceSettings.h"

namespace mirelo::cli {

namespace {

std::atomic<bool> g_bInterrupted{false};
CWaveSystem* g_pWaveSystem = nullptr;

// Only sets the flag, as little else is allowed in a signal handler; the loop in WaitUntilDone
// does the stopping.
void OnInterrupt(int) {
    g_bInterrupted.store(true);
}

} // namespace

CRunProfile::CRunProfile()
    : m_saved({}, [](const std::string& strWhy) {
          std::fprintf(stderr, "mirelo-cli: %s\n", strWhy.c_str());
      }) {}

int CRunProfile::GetProfileInt(const std::string& strSection, const std::string& strKey,
                               int nDefault) {
    int n = 0;
    // The line break keeps section and key apart: "ab" with "c" and "a" with "bc" would otherwise
    // share one entry.
    auto it = m_values.find(strSection + '\n' + strKey);
    if (it == m_values.end()) {
        return m_saved.GetProfileInt(strSection, strKey, nDefault);
    }
    // A value written in this run hides the saved one even when it is no number; the default is
    // returned then.
    return ParseNumber(it->second, n) ? n : nDefault;
}

void CRunProfile::WriteProfileInt(const std::string& strSection, const std::string& strKey,
                                  int nValue) {
    m_values[strSection + '\n' + strKey] = std::to_string(nValue);
}

std::string CRunProfile::GetProfileString(const std::string& strSection, const std::string& strKey,
                                          const std::string& strDefault) {
    auto it = m_values.find(strSection + '\n' + strKey);
    return it != m_values.end() ? it->second
                                : m_saved.GetProfileString(strSection, strKey, strDefault);
}

void CRunProfile::WriteProfileString(const std::string& strSection, const std::string& strKey,
                                     const std::string& strValue) {
    m_values[strSection + '\n' + strKey] = strValue;
}

void UseWaveSystem(CWaveSystem& system) {
    g_pWaveSystem = &system;
}

CWaveSystem& GetWaveSystem() {
    return *g_pWaveSystem;
}

// The whole text must be a number: "-1" passes, while "+1", " 1", "1x" and an overflowing value
// fail. After a failure n may still have changed, as "1x" leaves 1 in it.
bool ParseNumber(const std::string& strText, int& n) {
    const char* pEnd = strText.data() + strText.size();
    auto [p, ec] = std::from_chars(strText.data(), pEnd, n);
    return ec == std::errc() && p == pEnd && !strText.empty();
}

CCliDevices::CCliDevices(CCliSession& session, std::optional<int> nDevice)
    : m_session(session), m_system(GetWaveSystem()) {
    if (nDevice) {
        // The empty name makes ResolveDeviceId return this number as it stands, instead of
        // following a saved name to another device.
        WriteDeviceChoice(m_profile, EWaveKind::Input, *nDevice, "");
        WriteDeviceChoice(m_profile, EWaveKind::Output, *nDevice, "");
    }
    session.Doc().AttachDevices(&m_system, &m_profile);
}

EDeviceWait CCliDevices::WaitUntilDone(EWaveKind eKind, std::chrono::milliseconds timeout) {
    using namespace std::chrono;
    // Cleared before the handler is installed, so an interrupt from an earlier wait cannot stop
    // this one.
    g_bInterrupted.store(false);
    auto pfnPrevious = std::signal(SIGINT, OnInterrupt);
    CMireloDoc& doc = m_session.Doc();
    auto deadline = steady_clock::now() + timeout;
    bool bStopped = false;
    bool bLate = false;
    CWaveMessageQueue::CMessage message{};
    bool bDone = false;
    while (!bDone) {
        // Waking every 50 ms bounds how long an interrupt or a passed deadline goes unnoticed.
        if (m_queue.Wait(milliseconds(50), message)) {
            bDone = true;
            break;
        }
        const bool bPast = steady_clock::now() > deadline;
        // The first interrupt or passed deadline asks the device to stop, once, and allows 5 more
        // seconds for its message. If that time also passes, the loop ends without one and the
        // result is Lost. Only a passed deadline counts as Late; an interrupted run that stops in
        // time is Done.
        if ((g_bInterrupted.load() || bPast) && !bStopped) {
            bStopped = true;
            bLate = bPast;
            eKind == EWaveKind::Input ? doc.StopRecord() : doc.StopPlay();
            deadline = steady_clock::now() + seconds(5);
            continue;
        }
        if (bPast) {
            break;
        }
    }
    std::signal(SIGINT, pfnPrevious);
    if (!bDone) {
        eKind == EWaveKind::Input ? doc.CloseRecord() : doc.ClosePlay();
        return EDeviceWait::Lost;
    }
    if (message.eMessage == EWaveMessage::InputData) {
        // Copied before CloseRecord, so the header is not read after the close. RecordDone then
        // gets the bytes actually recorded, which may be fewer than asked for.
        std::uint32_t dwBytes = message.pHdr->dwBytesRecorded;
        doc.CloseRecord();
        doc.RecordDone(dwBytes);
        m_session.Frame().ShowDataSize(dwBytes);
        return bLate ? EDeviceWait::Late : EDeviceWait::Done;
    }
    // Playback that nobody stopped but that handled less than its buffer was cut off: 40000 of
    // 44100 bytes gives Cut. After a requested stop a short count is expected.
    const bool bCut = !bStopped && message.pHdr->dwBytesRecorded < message.pHdr->dwBufferLength;
    doc.ClosePlay();
    return bLate ? EDeviceWait::Late : bCut ? EDeviceWait::Cut : EDeviceWait::Done;
}

// An empty result means that neither reason applies, so the caller has to word the failure itself.
std::string CCliDevices::WhyNotOpened(EWaveKind eKind) {
    const std::string strKind = eKind == EWaveKind::Input ? "input" : "output";
    const int nCount = m_system.GetNumDevs(eKind);
    if (nCount == 0) {
        return "no " + strKind + " device answers: is the sound server running?";
    }
    const int nDevice = ResolveDeviceId(m_system, m_profile, eKind);
    // With 2 devices the numbers 0 and 1 exist, so 2 is refused; WAVE_MAPPER passes, as it is not
    // a list number.
    if (nDevice != WAVE_MAPPER && (nDevice < 0 || nDevice >= nCount)) {
        return "there is no " + strKind + " device " + std::to_string(nDevice) +
               "; mirelo-cli devices lists them";
    }
    return {};
}

// The returned text is the error, so nullopt means success. Without the option nDevice stays as it
// was, and the saved choice applies.
std::optional<std::string> ReadDeviceOption(const CCliArgs& parsed, std::optional<int>& nDevice) {
    if (auto device = parsed.GetOption("--device")) {
        int n = 0;
        if (!ParseNumber(*device, n) || n < WAVE_MAPPER) {
            return "--device takes a device number or -1";
        }
        nDevice = n;
    }
    return std::nullopt;
}

} // namespace mirelo::cli
