// The five effect routines. Each reads the sound from a WAV file (the undo snapshot, or the file
// mirelo-cli loaded, through its open descriptor) and writes
// its result to the destination (the pinned sample block, or a file out: EffectDest.h), in the
// source's format, for the output frames
// that lie in the range [llRangeStart bytes, + llRangeFrames frames) only. Every routine computes
// from frame 0 of the sound, whatever the range. The source is opened once; parts of a routine
// that run side by side read that open file. The result is Ok, or why the stream could not be
// opened.
#pragma once

#include <cstdint>

#include "effects/EffectDest.h"
#include "effects/EffectParams.h"
#include "effects/EffectResult.h"
#include "effects/EffectSource.h"

namespace mirelo {

EEffectResult ApplyEcho(const CEffectSource& source, const CEffectDest& dest,
                        const CEchoParams& params, std::int64_t llRangeStart,
                        std::int64_t llRangeFrames);

EEffectResult ApplyVibrato(const CEffectSource& source, const CEffectDest& dest,
                           const CVibratoParams& params, std::int64_t llRangeStart,
                           std::int64_t llRangeFrames);

EEffectResult ApplyChorus(const CEffectSource& source, const CEffectDest& dest,
                          const CChorusParams& params, std::int64_t llRangeStart,
                          std::int64_t llRangeFrames);

EEffectResult ApplyTremolo(const CEffectSource& source, const CEffectDest& dest,
                           const CTremoloParams& params, std::int64_t llRangeStart,
                           std::int64_t llRangeFrames);

EEffectResult ApplyVoiceChanger(const CEffectSource& source, const CEffectDest& dest,
                                const CVoiceChangerParams& params, std::int64_t llRangeStart,
                                std::int64_t llRangeFrames);

} // namespace mirelo
