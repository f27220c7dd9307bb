/*
 * Binds each effect's routine, starting values, command-line options and dialog fields into one
 * row, so that callers can run any effect through the same function signature. A caller takes a
 * row, copies its defaults, lets the field accessors change members of that record, and passes the
 * record to the row's apply pointer. That pointer is an adapter which unpacks the variant and
 * forwards everything else unchanged. The table is const, but its vectors are filled during static
 * initialization, so initializers of globals in other source files must not rely on it.
 */
#include "effects/EffectTable.h"

#include "effects/Effects.h"
#include "res/CommandIds.h"
#include "res/EffectDialogs.h"

namespace mirelo {

namespace {

// The routine is a template argument, so each instantiation is an ordinary function whose address
// fits the row's pfnApply, with no state to carry.
template <class TParams, EEffectResult (*pfnRoutine)(const CEffectSource&, const CEffectDest&,
                                                     const TParams&, std::int64_t, std::int64_t)>
EEffectResult ApplyRecord(const CEffectSource& source, const CEffectDest& dest,
                          const CEffectParams& params, std::int64_t llRangeStart,
                          std::int64_t llRangeFrames) {
    // The variant must hold this row's record type: std::get throws std::bad_variant_access for
    // another effect's record instead of converting it.
    return pfnRoutine(source, dest, std::get<TParams>(params), llRangeStart, llRangeFrames);
}

constexpr CEchoParams kEchoDefaults{.dFirstDelayMs = 100.0,
                                    .dIntervalMs = 50.0,
                                    .dDryGain = 1.0,
                                    .dFirstGain = 0.8,
                                    .dDecay = 0.6,
                                    .nEchoCount = 5,
                                    .nTailMs = 0,
                                    .nChannelMode = 0};

} // namespace

// Rows are placed by position, so their order must match EEffect; a missing row would still
// compile and leave null pointers at the end. Within a row, each option's identifier must equal
// the nEdit of one of its fields. Spin limits count steps, not values: 50 to 200 in hundredths
// spans ratios 0.5 to 2.0. They do not restrict typed text; only a CFieldRange does, which is why
// tremolo and voice pass one in addition to the spin limits.
const CEffectRow g_aEffects[kEffectCount] = {
    {"echo",
     ID_EFFECT_ECHO,
     IDD_ECHO,
     kEchoDefaults,
     // The defaults change any sound: five echoes at 0.8.
     kEchoDefaults,
     ApplyRecord<CEchoParams, ApplyEcho>,
     {{"--count", "N", IDC_ECHO_COUNT}, {"--mix", "X", IDC_MIX_LEVEL}},
     {EffectField<&CEchoParams::nEchoCount>(IDC_ECHO_COUNT, IDC_ECHO_COUNT_SPIN, 1, 20,
                                            ESpinStep::One),
      EffectField<&CEchoParams::dFirstGain>(IDC_MIX_LEVEL, IDC_MIX_LEVEL_SPIN, 0, 100,
                                            ESpinStep::Hundredth)}},
    {"vibrato",
     ID_EFFECT_VIBRATO,
     IDD_VIBRATO,
     CVibratoParams{.nAmplitude = 50, .dFrequency = 3.0, .nStartPhase = 0, .nChannelMode = 0},
     CVibratoParams{.nAmplitude = 80, .dFrequency = 20.0, .nStartPhase = 0, .nChannelMode = 0},
     ApplyRecord<CVibratoParams, ApplyVibrato>,
     {{"--amplitude", "N", IDC_AMPLITUDE}, {"--frequency", "X", IDC_FREQUENCY}},
     {EffectField<&CVibratoParams::nAmplitude>(IDC_AMPLITUDE, IDC_AMPLITUDE_SPIN, 0, 100,
                                               ESpinStep::One),
      EffectField<&CVibratoParams::dFrequency>(IDC_FREQUENCY, IDC_FREQUENCY_SPIN, 1, 100,
                                               ESpinStep::One)}},
    {"chorus",
     ID_EFFECT_CHORUS,
     IDD_CHORUS,
     CChorusParams{.dRatio = 1.1,
                   .nSegmentMs = 100,
                   .nCrossfadeMs = 100,
                   .dDryGain = 1.0,
                   .dMixGain = 0.5,
                   .nChannelMode = 0},
     CChorusParams{.dRatio = 1.3,
                   .nSegmentMs = 100,
                   .nCrossfadeMs = 100,
                   .dDryGain = 1.0,
                   .dMixGain = 0.5,
                   .nChannelMode = 0},
     ApplyRecord<CChorusParams, ApplyChorus>,
     {{"--ratio", "X", IDC_CHORUS_RATIO}, {"--mix", "X", IDC_MIX_LEVEL}},
     {EffectField<&CChorusParams::dRatio>(IDC_CHORUS_RATIO, IDC_CHORUS_RATIO_SPIN, 50, 200,
                                          ESpinStep::Hundredth),
      EffectField<&CChorusParams::dMixGain>(IDC_MIX_LEVEL, IDC_MIX_LEVEL_SPIN, 0, 100,
                                            ESpinStep::Hundredth)}},
    {"tremolo",
     ID_EFFECT_TREMOLO,
     IDD_TREMOLO,
     CTremoloParams{.dFrequency = 3.0, .dLevel = 0.5, .nChannelMode = 0},
     CTremoloParams{.dFrequency = 7.0, .dLevel = 0.8, .nChannelMode = 0},
     ApplyRecord<CTremoloParams, ApplyTremolo>,
     {{"--frequency", "X", IDC_FREQUENCY}, {"--level", "X", IDC_TREMOLO_LEVEL}},
     {EffectField<&CTremoloParams::dFrequency>(IDC_FREQUENCY, IDC_FREQUENCY_SPIN, 1, 100,
                                               ESpinStep::One, CFieldRange{1.0, 100.0}),
      EffectField<&CTremoloParams::dLevel>(IDC_TREMOLO_LEVEL, IDC_TREMOLO_LEVEL_SPIN, 0, 100,
                                           ESpinStep::Hundredth, CFieldRange{0.0, 1.0})}},
    {"voice",
     ID_EFFECT_VOICE_CHANGER,
     IDD_VOICE_CHANGER,
     CVoiceChangerParams{.dRatio = 1.1, .nSegmentMs = 100, .nCrossfadeMs = 100, .nChannelMode = 0},
     CVoiceChangerParams{.dRatio = 1.3, .nSegmentMs = 100, .nCrossfadeMs = 100, .nChannelMode = 0},
     ApplyRecord<CVoiceChangerParams, ApplyVoiceChanger>,
     {{"--ratio", "X", IDC_VOICE_RATIO}},
     {EffectField<&CVoiceChangerParams::dRatio>(IDC_VOICE_RATIO, IDC_VOICE_RATIO_SPIN, 50, 200,
                                                ESpinStep::Hundredth, CFieldRange{0.5, 2.0})}},
};

} // namespace mirelo
