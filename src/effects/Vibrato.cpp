// The vibrato: each output frame reads the source at a position that swings along a sine
// around the frame, with linear interpolation. Its reads stay within the depth around the
// frame; while that span fits in a window every read is exact, so the frames of the range are
// computed in parts side by side, the phase run ahead to each part's first frame.
#include <algorithm>
#include <cmath>

#include "effects/EffectEntry.h"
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
    std::int64_t nDepth = 0;
    std::int64_t nFrames = 0;
};

template <class TFormat, int Mode, bool bHeld, bool bInRange>
inline void VibratoFrame(CEffectStream& stream, double& dPhase, double dStep, double dDepth,
                         std::int64_t n) {
    double dPosition = std::sin(dPhase) * dDepth + static_cast<double>(n);
    dPhase = WrapPhase(dPhase + dStep);
    CStereoFrame dry = bHeld ? stream.ReadHeld<TFormat>(n) : stream.Read<TFormat>(n);
    CStereoFrame wet = stream.ReadAt<TFormat, bHeld>(dPosition);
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

// Frames [nFirst, nEnd) from the phase at nFirst. Between window ends the frames whose reads
// all lie below the window end need no check.
template <class TFormat, int Mode, bool bInRange>
void VibratoFrames(CEffectStream& stream, double dPhase, double dStep, std::int64_t nDepth,
                   std::int64_t nFirst, std::int64_t nEnd) {
    const double dDepth = static_cast<double>(nDepth);
    const std::int64_t nReach = (nDepth < 0 ? -nDepth : nDepth) + 2;
    std::int64_t n = nFirst;
    while (n < nEnd) {
        std::int64_t nHeldEnd = std::min(nEnd, stream.GetWindowEnd() - nReach);
        for (; n < nHeldEnd; ++n) {
            VibratoFrame<TFormat, Mode, true, bInRange>(stream, dPhase, dStep, dDepth, n);
        }
        if (n < nEnd) {
            VibratoFrame<TFormat, Mode, false, bInRange>(stream, dPhase, dStep, dDepth, n);
            ++n;
        }
    }
}

template <class TFormat, int Mode>
void RunVibrato(CEffectStream& stream, double dPhase, double dStep, std::int64_t nDepth,
                std::int64_t nFrames) {
    // The reads of frame n lie within |depth| + 1 of n.
    const std::int64_t nReach = (nDepth < 0 ? -nDepth : nDepth) + 2;
    if (2 * nReach <= TFormat::kWindowFrames) {
        std::int64_t nFirst = std::max<std::int64_t>(0, stream.GetRangeFirst());
        CFrameParts parts = SplitFrames(nFirst, nFrames, 2 * TFormat::kWindowFrames);
        if (RunFrameParts(stream, parts, nReach,
                          [&](CEffectStream& part, int, std::int64_t a, std::int64_t b) {
                              VibratoFrames<TFormat, Mode, true>(part, WalkPhase(dPhase, dStep, a),
                                                                 dStep, nDepth, a, b);
                          })) {
            return;
        }
    }
    // A depth beyond a window: every frame from the first, in order, on the one stream.
    VibratoFrames<TFormat, Mode, false>(stream, dPhase, dStep, nDepth, 0, nFrames);
}

} // namespace

int ApplyVibrato(const CEffectSource& source, std::uint8_t* pDest, const CVibratoParams& p,
                 std::int64_t nRangeStart, std::int64_t nRangeFrames) {
    return RunEffectEntry<true>(
        source, pDest, p.nChannelMode, nRangeStart, nRangeFrames,
        [&](CEffectStream& stream) {
            const int nRate = stream.GetRate();
            CVibratoSetup v;
            v.dPhase = p.nStartPhase * kDegreesToRadians + kThreeHalvesPi;
            if (nRate != 0 && p.dFrequency != 0.0) {
                v.dStep = (p.dFrequency / nRate) * kTwoPi;
                double dRateTimesAmplitude =
                    static_cast<double>(static_cast<std::int64_t>(nRate) * p.nAmplitude);
                v.nDepth = TruncToInt64(
                    (((dRateTimesAmplitude * kSemitone) / (p.dFrequency * kTwoPi)) * 0.01));
            }
            // Only the frames up to the range's end can be stored; later ones are not computed.
            v.nFrames = std::min(stream.GetTotalFrames(), stream.GetRangeEnd());
            return v;
        },
        []<class TFormat, int nMode>(CEffectStream& stream, const CVibratoSetup& v, TFormat,
                                     std::integral_constant<int, nMode>) {
            RunVibrato<TFormat, nMode>(stream, v.dPhase, v.dStep, v.nDepth, v.nFrames);
        });
}

} // namespace mirelo
