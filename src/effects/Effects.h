// The five effect routines. Each reads the sound from a WAV file (the undo snapshot, or the file
// mirelo-cli loaded, through its open descriptor) and writes
// its result into the pinned sample block pDest, in the source's format, for the output frames
// that lie in the range [nRangeStart bytes, + nRangeFrames frames) only. Every routine computes
// from frame 0 of the sound, whatever the range. The source is opened once; parts of a routine
// that run side by side read that open file. The result is 0, or the stream's code: 1 the
// source cannot be opened or read, or is a link or no regular file, 7 no memory for the window
// buffer, 58 not a usable WAV file.
#pragma once

#include <cstdint>
#include <string>

#include "effects/EffectSource.h"

namespace mirelo {

int ApplyEcho(const CEffectSource& source, std::uint8_t* pDest, double dFirstDelayMs,
              double dIntervalMs, double dDryGain, double dFirstGain, double dDecay, int nEchoCount,
              int nTailMs, int nChannelMode, std::int64_t nRangeStart, std::int64_t nRangeFrames);

int ApplyVibrato(const CEffectSource& source, std::uint8_t* pDest, int nAmplitude,
                 double dFrequency, int nStartPhase, int nChannelMode, std::int64_t nRangeStart,
                 std::int64_t nRangeFrames);

int ApplyChorus(const CEffectSource& source, std::uint8_t* pDest, double dSpeedRatio,
                int nSegmentMs, int nCrossfadeMs, double dDryGain, double dMixGain,
                int nChannelMode, std::int64_t nRangeStart, std::int64_t nRangeFrames);

int ApplyTremolo(const CEffectSource& source, std::uint8_t* pDest, double dFrequency, double dLevel,
                 int nChannelMode, std::int64_t nRangeStart, std::int64_t nRangeFrames);

int ApplyVoiceChanger(const CEffectSource& source, std::uint8_t* pDest, double dSpeedRatio,
                      int nSegmentMs, int nCrossfadeMs, int nChannelMode, std::int64_t nRangeStart,
                      std::int64_t nRangeFrames);

} // namespace mirelo
