// The vibrato: each output frame reads the source at a position that swings along a sine
// around the frame, with linear interpolation. Its reads stay within the depth around the
// frame; while that span fits in a window every read is exact, so the frames of the range are
// computed in parts side by side, the phase run ahead to each part's first frame.
#include <algorithm>
#include <cmath>

#include "effects/EffectEntry.h"
#include "effects/EffectLanes.h"
#include "effects/EffectMath.h"
#include "effects/Effects.h"
#include "effects/FrameParts.h"

namespace mirelo {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kThreeHalvesPi = 4.71238898038469;
constexpr double kSemitone = 0.05946;

struct CVibratoSetup {
    double dPhase = 0.0;
    double dStep = 0.0;
    std::int64_t llDepth = 0;
    std::int64_t llFrames = 0;
};

// The interpolation of ReadAt between a and b at fraction f.
inline int Between(int a, int b, double f) {
    return TruncToInt(b * f + a * (1.0 - f));
}

// The interpolated sample for fractions within [dLo, dHi] of a to b, when they all give the
// same one: the exact value a + (b - a) f is linear in f, and the interpolation's rounding
// stays far below the margin on the 16-bit scale. The values are far inside the 32-bit range,
// so they are truncated as they are. Inlined, being in the inner loop.
[[gnu::always_inline]] inline bool SameBetween(int a, int b, double dLo, double dHi, int& nValue) {
    constexpr double kMargin = 1e-9;
    const double d = static_cast<double>(b - a);
    const double dV1 = a + d * dLo;
    const double dV2 = a + d * dHi;
    nValue = static_cast<int>((dV1 < dV2 ? dV1 : dV2) - kMargin);
    return nValue == static_cast<int>((dV1 < dV2 ? dV2 : dV1) + kMargin);
}

// The wet frame at sin(dPhase) * dDepth + n, read and interpolated as ReadAt does. The position
// is monotonic in the sine, so the near sine's bound brackets it; when the bracket lies within
// one pair of frames and gives the same samples, those are the exact ones, and std::sin is
// called only for the frames where it does not.
template <class TFormat, bool bHeld>
[[gnu::always_inline]] inline CStereoFrame WetFrame(CEffectStream& stream, double dPhase,
                                                    double dSine, bool bNear, double dDepth,
                                                    std::int64_t n) {
    if (!bNear) {
        return stream.ReadAt<TFormat, bHeld>(std::sin(dPhase) * dDepth + static_cast<double>(n));
    }
    // A near sine is taken only for a depth below 2^30, and a frame's number lies below 2^33,
    // so the positions are small finite numbers: they truncate without TruncToInt64's guards,
    // to the same values, and hold their fractions exactly.
    const double dPos1 = (dSine - kSineBound) * dDepth + static_cast<double>(n);
    const double dPos2 = (dSine + kSineBound) * dDepth + static_cast<double>(n);
    const double dPosLo = dPos1 < dPos2 ? dPos1 : dPos2;
    const double dPosHi = dPos1 < dPos2 ? dPos2 : dPos1;
    const auto k = static_cast<std::int64_t>(dPosLo);
    if (static_cast<std::int64_t>(dPosHi) != k) {
        return stream.ReadAt<TFormat, bHeld>(std::sin(dPhase) * dDepth + static_cast<double>(n));
    }
    CStereoFrame a = bHeld ? stream.ReadHeld<TFormat>(k) : stream.Read<TFormat>(k);
    CStereoFrame b = bHeld ? stream.ReadHeld<TFormat>(k + 1) : stream.Read<TFormat>(k + 1);
    const double dLo = dPosLo - static_cast<double>(k);
    const double dHi = dPosHi - static_cast<double>(k);
    CStereoFrame wet;
    if (SameBetween(a.nLeft, b.nLeft, dLo, dHi, wet.nLeft) &&
        SameBetween(a.nRight, b.nRight, dLo, dHi, wet.nRight)) {
        return wet;
    }
    // The exact position lies between the same two frames.
    double f = (std::sin(dPhase) * dDepth + static_cast<double>(n)) - static_cast<double>(k);
    return {Between(a.nLeft, b.nLeft, f), Between(a.nRight, b.nRight, f)};
}

template <class TFormat, int Mode, bool bHeld, bool bInRange>
inline void VibratoFrame(CEffectStream& stream, double dPhase, double dSine, bool bNear,
                         double dDepth, std::int64_t n) {
    CStereoFrame dry = bHeld ? stream.ReadHeld<TFormat>(n) : stream.Read<TFormat>(n);
    CStereoFrame wet = WetFrame<TFormat, bHeld>(stream, dPhase, dSine, bNear, dDepth, n);
    CStereoFrame out = dry;
    if constexpr (Mode == 0 || Mode == 1) {
        out.nLeft = wet.nLeft;
    }
    if constexpr (Mode == 0 || Mode == 2) {
        out.nRight = wet.nRight;
    }
    if constexpr (bInRange) {
        stream.StoreInRange<TFormat>(n, out.nLeft, out.nRight);
    } else {
        stream.Store<TFormat>(n, out.nLeft, out.nRight);
    }
}

constexpr int kBlock = 256;

// A block of frames whose reads all lie below the window's end, from their near sines, as
// VibratoFrame gives them, in passes of one kind each so that the arithmetic runs in vector
// lanes: the positions' brackets, then (one frame at a time) their whole parts and the source
// samples, then the interpolations, then the frames, where one whose bracket or samples are not
// settled takes its exact value from WetFrame, and the block is stored at once.
template <class TFormat, int Mode, bool bInRange>
void VibratoHeldBlock(CEffectStream& stream, const double* pPhase, const double* pSine,
                      double dDepth, std::int64_t llBlock, int nCount) {
    double adPosLo[kBlock];
    double adPosHi[kBlock];
    BracketPositions(pSine, dDepth, static_cast<double>(llBlock), nCount, adPosLo, adPosHi);
    int anSettled[kBlock];
    double adLo[kBlock];
    double adHi[kBlock];
    double adLeft[kBlock];
    double adLeftStep[kBlock];
    double adRight[kBlock];
    double adRightStep[kBlock];
    for (int i = 0; i < nCount; ++i) {
        // A position before the sound's start is left to the exact path, which extrapolates.
        std::int64_t k = static_cast<std::int64_t>(adPosLo[i]);
        const bool bSettled = (adPosLo[i] >= 0.0) & (static_cast<std::int64_t>(adPosHi[i]) == k);
        k = bSettled ? k : llBlock + i;
        anSettled[i] = bSettled ? 1 : 0;
        adLo[i] = adPosLo[i] - static_cast<double>(k);
        adHi[i] = adPosHi[i] - static_cast<double>(k);
        CStereoFrame a;
        CStereoFrame b;
        stream.ReadHeldPair<TFormat>(k, a, b);
        adLeft[i] = a.nLeft;
        adLeftStep[i] = b.nLeft - a.nLeft;
        adRight[i] = a.nRight;
        adRightStep[i] = b.nRight - a.nRight;
    }
    int anLeft[kBlock];
    int anRight[kBlock];
    int anLeftSame[kBlock];
    int anRightSame[kBlock];
    if constexpr (Mode == 0 || Mode == 1) {
        SettleBetween(adLeft, adLeftStep, adLo, adHi, nCount, anLeft, anLeftSame);
    }
    if constexpr (Mode == 0 || Mode == 2) {
        SettleBetween(adRight, adRightStep, adLo, adHi, nCount, anRight, anRightSame);
    }
    const std::uint8_t* pDry = stream.HeldRun<TFormat>(llBlock, nCount);
    int anOutLeft[kBlock];
    int anOutRight[kBlock];
    for (int i = 0; i < nCount; ++i) {
        const std::int64_t n = llBlock + i;
        CStereoFrame out = pDry != nullptr ? TFormat::Decode(pDry + i * TFormat::kFrameBytes)
                                           : stream.ReadHeld<TFormat>(n);
        if constexpr (Mode != 4) {
            int nSettled = anSettled[i];
            if constexpr (Mode == 0 || Mode == 1) {
                nSettled &= anLeftSame[i];
            }
            if constexpr (Mode == 0 || Mode == 2) {
                nSettled &= anRightSame[i];
            }
            const CStereoFrame exact =
                nSettled == 0
                    ? WetFrame<TFormat, true>(stream, pPhase[i], pSine[i], true, dDepth, n)
                    : CStereoFrame{};
            if constexpr (Mode == 0 || Mode == 1) {
                out.nLeft = nSettled == 0 ? exact.nLeft : anLeft[i];
            }
            if constexpr (Mode == 0 || Mode == 2) {
                out.nRight = nSettled == 0 ? exact.nRight : anRight[i];
            }
        }
        anOutLeft[i] = out.nLeft;
        anOutRight[i] = out.nRight;
    }
    if (stream.StoreRun<TFormat>(llBlock, anOutLeft, anOutRight, nCount)) {
        return;
    }
    for (int i = 0; i < nCount; ++i) {
        if constexpr (bInRange) {
            stream.StoreInRange<TFormat>(llBlock + i, anOutLeft[i], anOutRight[i]);
        } else {
            stream.Store<TFormat>(llBlock + i, anOutLeft[i], anOutRight[i]);
        }
    }
}

// Frames [llFirst, llEnd) from the phase at llFirst, a block at a time: the block's phases first,
// then their near sines all at once, then the frames. The frames whose reads all lie below the
// window end need no check.
template <class TFormat, int Mode, bool bInRange>
void VibratoFrames(CEffectStream& stream, double dPhase, double dStep, std::int64_t llDepth,
                   std::int64_t llFirst, std::int64_t llEnd) {
    double adPhase[kBlock];
    double adSine[kBlock];
    const double dDepth = static_cast<double>(llDepth);
    const std::int64_t llReach = (llDepth < 0 ? -llDepth : llDepth) + 2;
    // The position's bracket holds the exact one for a depth whose product with the sine's
    // bound is small and exact fractions; a deeper one takes std::sin everywhere.
    const bool bNearDepth = std::fabs(dDepth) < 0x1p30;
    for (std::int64_t llBlock = llFirst; llBlock < llEnd; llBlock += kBlock) {
        const int nCount = static_cast<int>(std::min<std::int64_t>(kBlock, llEnd - llBlock));
        for (int i = 0; i < nCount; ++i) {
            adPhase[i] = dPhase;
            dPhase = WrapPhase(dPhase + dStep);
        }
        const bool bNear = bNearDepth && NearSines(adPhase, adSine, nCount);
        if (bNear && llBlock + nCount <= stream.GetWindowEnd() - llReach) {
            VibratoHeldBlock<TFormat, Mode, bInRange>(stream, adPhase, adSine, dDepth, llBlock,
                                                      nCount);
            continue;
        }
        for (int i = 0; i < nCount; ++i) {
            const std::int64_t n = llBlock + i;
            if (n < stream.GetWindowEnd() - llReach) {
                VibratoFrame<TFormat, Mode, true, bInRange>(stream, adPhase[i], adSine[i], bNear,
                                                            dDepth, n);
            } else {
                VibratoFrame<TFormat, Mode, false, bInRange>(stream, adPhase[i], adSine[i], bNear,
                                                             dDepth, n);
            }
        }
    }
}

template <class TFormat, int Mode>
void RunVibrato(CEffectStream& stream, double dPhase, double dStep, std::int64_t llDepth,
                std::int64_t llFrames) {
    // The reads of frame n lie within |depth| + 1 of n.
    const std::int64_t llReach = (llDepth < 0 ? -llDepth : llDepth) + 2;
    if (2 * llReach <= TFormat::kWindowFrames) {
        std::int64_t llFirst = std::max<std::int64_t>(0, stream.GetRangeFirst());
        CFrameParts parts = SplitFrames(llFirst, llFrames, 2 * TFormat::kWindowFrames);
        if (RunFrameParts(stream, parts, llReach,
                          [&](CEffectStream& part, int, std::int64_t a, std::int64_t b) {
                              VibratoFrames<TFormat, Mode, true>(part, WalkPhase(dPhase, dStep, a),
                                                                 dStep, llDepth, a, b);
                          })) {
            return;
        }
    }
    // A depth beyond a window: every frame from the first, in order, on the one stream.
    VibratoFrames<TFormat, Mode, false>(stream, dPhase, dStep, llDepth, 0, llFrames);
}

} // namespace

EEffectResult ApplyVibrato(const CEffectSource& source, const CEffectDest& dest,
                           const CVibratoParams& p, std::int64_t llRangeStart,
                           std::int64_t llRangeFrames) {
    return RunEffectEntry<true>(
        source, dest, p.nChannelMode, llRangeStart, llRangeFrames,
        [&](CEffectStream& stream) {
            const int nRate = stream.GetRate();
            CVibratoSetup v;
            v.dPhase = p.nStartPhase * kDegreesToRadians + kThreeHalvesPi;
            if (nRate != 0 && p.dFrequency != 0.0) {
                v.dStep = (p.dFrequency / nRate) * kTwoPi;
                double dRateTimesAmplitude =
                    static_cast<double>(static_cast<std::int64_t>(nRate) * p.nAmplitude);
                v.llDepth = TruncToInt64(
                    (((dRateTimesAmplitude * kSemitone) / (p.dFrequency * kTwoPi)) * 0.01));
            }
            // Only the frames up to the range's end can be stored; later ones are not computed.
            v.llFrames = std::min(stream.GetTotalFrames(), stream.GetRangeEnd());
            return v;
        },
        []<class TFormat, int nMode>(CEffectStream& stream, const CVibratoSetup& v, TFormat,
                                     std::integral_constant<int, nMode>) {
            RunVibrato<TFormat, nMode>(stream, v.dPhase, v.dStep, v.llDepth, v.llFrames);
        });
}

} // namespace mirelo
