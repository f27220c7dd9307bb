// Helpers for the effect tests: a source WAV written to a temporary folder, a destination
// block holding the same sound (as the document's block does), and sample access by frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "effects/EffectResult.h"
#include "support/WavGen.h"

namespace mirelo::test {

struct CSound {
    int nChannels = 1;
    int nRate = 44100;
    int nBits = 16;
    Bytes data;

    int FrameBytes() const { return nBits / 8 * nChannels; }
    std::int64_t Frames() const { return static_cast<std::int64_t>(data.size()) / FrameBytes(); }
    // Sample of channel c at frame n as stored (16-bit signed, or the 8-bit byte).
    int Sample(std::int64_t n, int c) const;
    void SetSample(std::int64_t n, int c, int nValue);
};

CSound MakeSound(int nChannels, int nRate, int nBits, std::int64_t llFrames, int nFill = 0);
// A sound of deterministic noise.
CSound PatternSound(int nChannels, int nRate, int nBits, std::int64_t llFrames,
                    std::uint32_t dwSeed);

// An effect run: source path, block, range start (bytes), range frames; returns the result.
using CEffectRun =
    std::function<EEffectResult(const std::string&, std::uint8_t*, std::int64_t, std::int64_t)>;

// Writes the sound as a WAV file, runs the effect on a copy of its data and returns the block.
// With llRangeFrames < 0 the whole sound (start 0, all frames).
CSound RunEffect(const CSound& sound, const CEffectRun& run, std::int64_t llRangeStart = 0,
                 std::int64_t llRangeFrames = -1, EEffectResult* pResult = nullptr);

} // namespace mirelo::test
