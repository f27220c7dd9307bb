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

#include "effects/EffectParams.h"
#include "effects/EffectSource.h"

namespace mirelo {

int ApplyEcho(const CEffectSource& source, std::uint8_t* pDest, const CEchoParams& params,
              std::int64_t nRangeStart, std::int64_t nRangeFrames);

int ApplyVibrato(const CEffectSource& source, std::uint8_t* pDest, const CVibratoParams& params,
                 std::int64_t nRangeStart, std::int64_t nRangeFrames);

int ApplyChorus(const CEffectSource& source, std::uint8_t* pDest, const CChorusParams& params,
                std::int64_t nRangeStart, std::int64_t nRangeFrames);

int ApplyTremolo(const CEffectSource& source, std::uint8_t* pDest, const CTremoloParams& params,
                 std::int64_t nRangeStart, std::int64_t nRangeFrames);

int ApplyVoiceChanger(const CEffectSource& source, std::uint8_t* pDest,
                      const CVoiceChangerParams& params, std::int64_t nRangeStart,
                      std::int64_t nRangeFrames);

} // namespace mirelo
