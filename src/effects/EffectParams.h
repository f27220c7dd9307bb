// The parameters of each effect routine, one record per routine, and the record any of them
// holds where the effects are handled alike (the effect table, the dialogs, the commands).
// A record has no defaults of its own: the effect's row in EffectTable.cpp gives them.
#pragma once

#include <variant>

namespace mirelo {

// The channel mode every routine takes: 0 and 3 both channels, 1 the left only, 2 the right
// only (the echo gives 0 and 3 their own mixes), any other value leaves the sound unchanged.
// A mono source is always taken as mode 0.

struct CEchoParams {
    double dFirstDelayMs = 0.0;
    double dIntervalMs = 0.0;
    double dDryGain = 0.0;
    double dFirstGain = 0.0;
    double dDecay = 0.0;
    int nEchoCount = 0;
    int nTailMs = 0;
    int nChannelMode = 0;

    bool operator==(const CEchoParams&) const = default;
};

struct CVibratoParams {
    int nAmplitude = 0;
    double dFrequency = 0.0;
    int nStartPhase = 0;
    int nChannelMode = 0;

    bool operator==(const CVibratoParams&) const = default;
};

struct CChorusParams {
    double dRatio = 0.0;
    int nSegmentMs = 0;
    int nCrossfadeMs = 0;
    double dDryGain = 0.0;
    double dMixGain = 0.0;
    int nChannelMode = 0;

    bool operator==(const CChorusParams&) const = default;
};

struct CTremoloParams {
    double dFrequency = 0.0;
    double dLevel = 0.0;
    int nChannelMode = 0;

    bool operator==(const CTremoloParams&) const = default;
};

struct CVoiceChangerParams {
    double dRatio = 0.0;
    int nSegmentMs = 0;
    int nCrossfadeMs = 0;
    int nChannelMode = 0;

    bool operator==(const CVoiceChangerParams&) const = default;
};

using CEffectParams =
    std::variant<CEchoParams, CVibratoParams, CChorusParams, CTremoloParams, CVoiceChangerParams>;

} // namespace mirelo
