/*
 * Keeps a wave device choice as a number and a name under separate keys for input and output, and
 * turns it back into a number to open. The name decides when the number has come to mean another
 * device.
 */
#include "audio/DeviceSettings.h"

#include "platform/Profile.h"

namespace mirelo {

namespace {

const char* IdKey(EWaveKind eKind) {
    return eKind == EWaveKind::Input ? "WavInDevice" : "WavOutDevice";
}

const char* NameKey(EWaveKind eKind) {
    return eKind == EWaveKind::Input ? "WavInDeviceName" : "WavOutDeviceName";
}

} // namespace

int ReadDeviceId(CProfile& profile, EWaveKind eKind) {
    const int nDevice = profile.GetProfileInt(kWavConfigSection, IdKey(eKind), WAVE_MAPPER);
    return nDevice < WAVE_MAPPER ? WAVE_MAPPER : nDevice;
}

int ResolveDeviceId(CWaveSystem& system, CProfile& profile, EWaveKind eKind) {
    int nDevice = ReadDeviceId(profile, eKind);
    std::string strName = profile.GetProfileString(kWavConfigSection, NameKey(eKind), "");
    // Without a saved name there is nothing to compare, so the number stands. With 1 and "USB"
    // saved and "USB" now listed at 0, device 1 answers to another name and the loop returns 0.
    // Among equal names the lowest number wins.
    if (nDevice == WAVE_MAPPER || strName.empty() || system.GetDevName(eKind, nDevice) == strName) {
        return nDevice;
    }
    int nCount = system.GetNumDevs(eKind);
    for (int i = 0; i < nCount; ++i) {
        if (system.GetDevName(eKind, i) == strName) {
            return i;
        }
    }
    return nDevice;
}

void WriteDeviceChoice(CProfile& profile, EWaveKind eKind, int nDevice,
                       const std::string& strName) {
    profile.WriteProfileInt(kWavConfigSection, IdKey(eKind), nDevice);
    profile.WriteProfileString(kWavConfigSection, NameKey(eKind), strName);
}

} // namespace mirelo
