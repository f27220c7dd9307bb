#include "effects/EffectTable.h"

#include "effects/Effects.h"

namespace mirelo {

namespace {

template <class TParams, int (*pfnRoutine)(const CEffectSource&, std::uint8_t*, const TParams&,
                                           std::int64_t, std::int64_t)>
int ApplyRecord(const CEffectSource& source, std::uint8_t* pDest, const CEffectParams& params,
                std::int64_t nRangeStart, std::int64_t nRangeFrames) {
    return pfnRoutine(source, pDest, std::get<TParams>(params), nRangeStart, nRangeFrames);
}

} // namespace

// Command ids ID_EFFECT_*, templates IDD_*, fields IDC_* of the resource script.
const CEffectRow g_aEffects[kEffectCount] = {
    {"echo",
     32779, // ID_EFFECT_ECHO
     138,   // IDD_ECHO
     CEchoParams{.dFirstDelayMs = 100.0,
                 .dIntervalMs = 50.0,
                 .dDryGain = 1.0,
                 .dFirstGain = 0.8,
                 .dDecay = 0.6,
                 .nEchoCount = 5,
                 .nTailMs = 0,
                 .nChannelMode = 0},
     ApplyRecord<CEchoParams, ApplyEcho>,
     {{"--count", "N", 1027 /* IDC_ECHO_COUNT */}, {"--mix", "X", 1021 /* IDC_MIX_LEVEL */}}},
    {"vibrato",
     32793, // ID_EFFECT_VIBRATO
     136,   // IDD_VIBRATO
     CVibratoParams{.nAmplitude = 50, .dFrequency = 3.0, .nStartPhase = 0, .nChannelMode = 0},
     ApplyRecord<CVibratoParams, ApplyVibrato>,
     {{"--amplitude", "N", 1016 /* IDC_AMPLITUDE */},
      {"--frequency", "X", 1011 /* IDC_FREQUENCY */}}},
    {"chorus",
     32794, // ID_EFFECT_CHORUS
     137,   // IDD_CHORUS
     CChorusParams{.dSpeedRatio = 1.1,
                   .nSegmentMs = 100,
                   .nCrossfadeMs = 100,
                   .dDryGain = 1.0,
                   .dMixGain = 0.5,
                   .nChannelMode = 0},
     ApplyRecord<CChorusParams, ApplyChorus>,
     {{"--ratio", "X", 1011 /* IDC_FREQUENCY */}, {"--mix", "X", 1021 /* IDC_MIX_LEVEL */}}},
    {"tremolo",
     32795, // ID_EFFECT_TREMOLO
     135,   // IDD_TREMOLO
     CTremoloParams{.dFrequency = 3.0, .dLevel = 0.5, .nChannelMode = 0},
     ApplyRecord<CTremoloParams, ApplyTremolo>,
     {{"--frequency", "X", 1011 /* IDC_FREQUENCY */},
      {"--level", "X", 1013 /* IDC_TREMOLO_LEVEL */}}},
    {"voice",
     32796, // ID_EFFECT_VOICE_CHANGER
     134,   // IDD_VOICE_CHANGER
     CVoiceChangerParams{
         .dSpeedRatio = 1.1, .nSegmentMs = 100, .nCrossfadeMs = 100, .nChannelMode = 0},
     ApplyRecord<CVoiceChangerParams, ApplyVoiceChanger>,
     {{"--ratio", "X", 1000 /* IDC_VOICE_RATIO */}}},
};

} // namespace mirelo
