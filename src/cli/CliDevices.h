// The sound devices of a mirelo-cli run: the devices of the wave system the device program hands
// in, the device choice given by
// --device (otherwise the one saved by the editor's device dialog) and the wait loop that takes the
// devices' notifications on the main thread and completes a recording or a playback as the editor's
// view does.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "cli/CliArgs.h"
#include "cli/CliSession.h"
#include "platform/IniProfile.h"
#include "platform/Profile.h"
#include "platform/WaveDevice.h"
#include "platform/WaveMessageQueue.h"

namespace mirelo::cli {

// The editor's settings as read, with changes that live for this run only: the tool never
// writes the settings file.
class CRunProfile : public CProfile {
public:
    CRunProfile();
    int GetProfileInt(const std::string& strSection, const std::string& strKey,
                      int nDefault) override;
    void WriteProfileInt(const std::string& strSection, const std::string& strKey,
                         int nValue) override;
    std::string GetProfileString(const std::string& strSection, const std::string& strKey,
                                 const std::string& strDefault) override;
    void WriteProfileString(const std::string& strSection, const std::string& strKey,
                            const std::string& strValue) override;

private:
    CIniProfile m_saved;
    std::map<std::string, std::string> m_values;
};

// How a wait for a device ended.
enum class EDeviceWait {
    Done, // the device returned its buffer (by itself, or stopped by Ctrl+C)
    Late, // it did not return it in time and was stopped; what it returned was adopted
    Lost, // nothing came back even after the stop; the device was closed
    Cut,  // an output device returned its buffer unplayed in part, unasked (its server went)
};

// Reads --device N (a device number, or -1 for the system's choice) into nDevice; the usage
// error's reason for any other text.
std::optional<std::string> ReadDeviceOption(const CCliArgs& parsed, std::optional<int>& nDevice);

class CCliDevices {
public:
    // Attaches the devices to the session's document; nDevice chooses both kinds.
    CCliDevices(CCliSession& session, std::optional<int> nDevice);

    // Waits for the running device's notification and completes its work: a recording
    // becomes the sound, a playback's device is closed. Ctrl+C stops the device early; so
    // does the timeout, after which the device has five more seconds to return its buffer.
    EDeviceWait WaitUntilDone(EWaveKind eKind, std::chrono::milliseconds timeout);

    // Why a device of that kind could not be opened, when the devices can tell: no device at
    // all (no sound server), or no device with the number chosen. Empty otherwise.
    std::string WhyNotOpened(EWaveKind eKind);

    CDeviceNotifier* Window() { return &m_queue; }
    CWaveSystem& System() { return m_system; }

private:
    CCliSession& m_session;
    CWaveSystem& m_system;
    CRunProfile m_profile;
    CWaveMessageQueue m_queue;
};

// The wave system the device commands open their devices on: the device program hands in its
// own once, before it runs a command, and keeps it until the command has returned.
void UseWaveSystem(CWaveSystem& system);
CWaveSystem& GetWaveSystem();

// Parses a whole signed number.
bool ParseNumber(const std::string& strText, int& n);

} // namespace mirelo::cli
