// The echo: a multi-tap delay in fixed point with 8 fractional bits. Its output frames depend
// only on source frames behind them, so the frames of the range are computed in parts side by
// side, each part reading from its own window; frames outside the range are not computed.
#include <algorithm>

#include "effects/EffectEntry.h"
#include "effects/Effects.h"
#include "effects/FrameParts.h"

namespace mirelo {

namespace {

constexpr int kMaxEchoes = 32;

struct CEchoSetup {
    // The output frames: the sound and the tail behind it.
    std::int64_t llFrames = 0;
    std::int64_t llDelay1 = 0;
    std::int64_t llDelay2 = 0;
    std::int64_t llDryGain = 0;
    int nCount = 0;
    std::int64_t anGain[kMaxEchoes] = {};
};

template <class TFormat, int Mode, bool bChecked>
inline void EchoFrame(CEffectStream& stream, const CEchoSetup& e, std::int64_t i) {
    auto Read = [&](std::int64_t n) {
        if constexpr (bChecked) {
            return stream.Read<TFormat>(n);
        } else {
            return stream.ReadHeld<TFormat>(n);
        }
    };
    std::int64_t llSumLeft = 0;
    std::int64_t llSumRight = 0;
    std::int64_t llTap = i - e.llDelay1;
    for (int j = 0; j < e.nCount; ++j, llTap -= e.llDelay2) {
        CStereoFrame tap = Read(llTap);
        llSumLeft += e.anGain[j] * tap.nLeft;
        llSumRight += e.anGain[j] * tap.nRight;
    }
    CStereoFrame dry = Read(i);
    std::int64_t llLeft = dry.nLeft;
    std::int64_t llRight = dry.nRight;
    if constexpr (Mode == 0) {
        llLeft = (e.llDryGain * dry.nLeft + llSumRight) >> 8;
        llRight = (e.llDryGain * dry.nRight + llSumLeft) >> 8;
    } else if constexpr (Mode == 1) {
        llLeft = (e.llDryGain * dry.nLeft + llSumLeft) >> 8;
    } else if constexpr (Mode == 2) {
        llRight = (e.llDryGain * dry.nRight + llSumRight) >> 8;
    } else if constexpr (Mode == 3) {
        llLeft = (e.llDryGain * dry.nLeft + llSumLeft) >> 8;
        llRight = (e.llDryGain * dry.nRight + llSumRight) >> 8;
    }
    stream.Store<TFormat>(i, llLeft, llRight);
}

// Frames [llFirst, llEnd) whose taps all lie at or behind the frame produced: only the dry read
// can move the window, so between window ends the reads need no check.
template <class TFormat, int Mode>
void EchoFramesBehind(CEffectStream& stream, const CEchoSetup& e, std::int64_t llFirst,
                      std::int64_t llEnd) {
    std::int64_t i = llFirst;
    while (i < llEnd) {
        std::int64_t llHeldEnd = std::min(llEnd, stream.GetWindowEnd());
        for (; i < llHeldEnd; ++i) {
            EchoFrame<TFormat, Mode, false>(stream, e, i);
        }
        if (i < llEnd) {
            EchoFrame<TFormat, Mode, true>(stream, e, i);
            ++i;
        }
    }
}

template <class TFormat, int Mode>
void RunEcho(CEffectStream& stream, const CEchoSetup& e, std::int64_t llFrames) {
    if (e.llDelay1 >= 0 && e.llDelay2 >= 0) {
        std::int64_t llFirst = std::max<std::int64_t>(0, stream.GetRangeFirst());
        std::int64_t llEnd = std::min(llFrames, stream.GetRangeEnd());
        CFrameParts parts = SplitFrames(llFirst, llEnd, 2 * TFormat::kWindowFrames);
        if (RunFrameParts(stream, parts, 0,
                          [&](CEffectStream& part, int, std::int64_t a, std::int64_t b) {
                              EchoFramesBehind<TFormat, Mode>(part, e, a, b);
                          })) {
            return;
        }
    }
    // Taps ahead of the frame (negative delays) move the window themselves: every frame from
    // the first, in order, on the one stream, up to the range's end (later frames cannot change
    // a stored one).
    const std::int64_t llEnd = std::min(llFrames, stream.GetRangeEnd());
    for (std::int64_t i = 0; i < llEnd; ++i) {
        EchoFrame<TFormat, Mode, true>(stream, e, i);
    }
}

} // namespace

EEffectResult ApplyEcho(const CEffectSource& source, const CEffectDest& dest, const CEchoParams& p,
                        std::int64_t llRangeStart, std::int64_t llRangeFrames) {
    return RunEffectEntry<false>(
        source, dest, p.nChannelMode, llRangeStart, llRangeFrames,
        [&](CEffectStream& stream) {
            const int nRate = stream.GetRate();
            CEchoSetup e;
            e.llFrames =
                stream.GetTotalFrames() + static_cast<std::int64_t>(nRate) * p.nTailMs / 1000;
            e.nCount = std::min(p.nEchoCount, kMaxEchoes);
            e.llDelay1 = TruncToInt((p.dFirstDelayMs * nRate) * 0.001);
            e.llDelay2 = TruncToInt((nRate * p.dIntervalMs) * 0.001);
            e.llDryGain = TruncToInt(p.dDryGain * 256);
            for (int k = 0; k < e.nCount; ++k) {
                e.anGain[k] = k == 0 ? TruncToInt(p.dFirstGain * 256)
                                     : TruncToInt(static_cast<double>(e.anGain[k - 1]) * p.dDecay);
            }
            return e;
        },
        []<class TFormat, int nMode>(CEffectStream& stream, const CEchoSetup& e, TFormat,
                                     std::integral_constant<int, nMode>) {
            RunEcho<TFormat, nMode>(stream, e, e.llFrames);
        });
}

} // namespace mirelo
