// The settings that name the wave devices: in "WAV Config" the number of the chosen input and
// output device (-1, the default device, when missing) and, beside each number, the name the
// device had when it was chosen. Devices come and go, and the system renumbers them; when the
// saved number now names another device and the saved name is listed under another number,
// that number is opened instead. A name that is no longer listed leaves the saved number (the
// device may come back; opening it says it is missing). A number below -1, which the dialog
// never writes, is the default device.
#pragma once

#include <string>

#include "platform/WaveDevice.h"

namespace mirelo {

class CProfile;

inline constexpr const char* kWavConfigSection = "WAV Config";

int ReadDeviceId(CProfile& profile, EWaveKind eKind);
// The number to open now for the saved choice.
int ResolveDeviceId(CWaveSystem& system, CProfile& profile, EWaveKind eKind);
// The number, then the name (empty for the default device).
void WriteDeviceChoice(CProfile& profile, EWaveKind eKind, int nDevice, const std::string& strName);

} // namespace mirelo
