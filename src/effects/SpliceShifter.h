// The splice shifter shared by the chorus and the voice changer: two read heads run through
// the source at a fixed speed ratio; at the start of every segment the old head carries on as
// head A and a new head B restarts at the frame being produced, and the shifted frame fades
// from A to B along a raised cosine over the crossfade.
//
// Every segment has the same length and head B restarts at a whole frame, so the heads' state
// at any frame follows from at most two segments of running sums, and the heads never stray
// further than two segments' drift from the frame produced. While that span fits in a window
// every read is exact, and the frames of the range are computed in parts side by side.
//
// The crossfade has the same length in every segment, so its weights are computed once into a
// table, with the very expression a frame would evaluate: the table holds the same doubles.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "effects/EffectMath.h"
#include "effects/EffectStream.h"
#include "effects/FrameParts.h"

namespace mirelo {

struct CSpliceSetup {
    double dRatio = 0.0;
    std::int64_t llSegment = 1;
    std::int64_t llCrossfade = 0;
};

struct CSpliceState {
    double dHeadA = 0.0;
    double dHeadB = 0.0;
    std::int64_t llInSegment = 0;
};

inline CSpliceSetup MakeSpliceSetup(int nRate, double dRatio, int nSegmentMs, int nCrossfadeMs) {
    CSpliceSetup setup;
    setup.dRatio = dRatio;
    setup.llSegment = (static_cast<std::int64_t>(nSegmentMs) * nRate) / 1000;
    setup.llCrossfade = (static_cast<std::int64_t>(nRate) * nCrossfadeMs) / 1000;
    if (setup.llSegment <= 0) {
        setup.llSegment = 1;
    }
    if (setup.llCrossfade > setup.llSegment) {
        setup.llCrossfade = setup.llSegment;
    }
    return setup;
}

// The weight of head A at frame k of a crossfade of llCrossfade frames.
inline double CrossfadeWeight(std::int64_t k, double dCrossfade) {
    return (std::cos((static_cast<double>(k) / dCrossfade) * kPi) + 1.0) * 0.5;
}

// The weights of the first frames of the crossfade, at most kMaxTable of them (a typed
// crossfade of seconds at a high rate computes the rest frame by frame).
class CCrossfadeWeights {
public:
    static constexpr std::int64_t kMaxTable = 65536;

    explicit CCrossfadeWeights(std::int64_t llCrossfade)
        : m_dCrossfade(static_cast<double>(llCrossfade)) {
        std::int64_t llTable = std::clamp<std::int64_t>(llCrossfade, 0, kMaxTable);
        m_adWeights.reserve(static_cast<std::size_t>(llTable));
        for (std::int64_t k = 0; k < llTable; ++k) {
            m_adWeights.push_back(CrossfadeWeight(k, m_dCrossfade));
        }
    }

    double At(std::int64_t k) const {
        return k < static_cast<std::int64_t>(m_adWeights.size())
                   ? m_adWeights[static_cast<std::size_t>(k)]
                   : CrossfadeWeight(k, m_dCrossfade);
    }

private:
    double m_dCrossfade;
    std::vector<double> m_adWeights;
};

// The state after frame n has been produced.
inline void StepSplice(const CSpliceSetup& setup, CSpliceState& state, std::int64_t n) {
    if (state.llInSegment < setup.llCrossfade) {
        state.dHeadA += setup.dRatio;
    }
    state.dHeadB += setup.dRatio;
    if (++state.llInSegment == setup.llSegment) {
        state.dHeadA = state.dHeadB;
        state.dHeadB = static_cast<double>(n + 1);
        state.llInSegment = 0;
    }
}

// The state before frame n is produced: head B of the segment before n's has run a whole
// segment from its start and becomes head A.
inline CSpliceState SpliceStateAt(const CSpliceSetup& setup, std::int64_t n) {
    CSpliceState state;
    std::int64_t llSegmentStart = n / setup.llSegment * setup.llSegment;
    if (llSegmentStart > 0) {
        double dHead = static_cast<double>(llSegmentStart - setup.llSegment);
        for (std::int64_t i = 0; i < setup.llSegment; ++i) {
            dHead += setup.dRatio;
        }
        state.dHeadA = dHead;
        state.dHeadB = static_cast<double>(llSegmentStart);
    }
    for (std::int64_t m = llSegmentStart; m < n; ++m) {
        StepSplice(setup, state, m);
    }
    return state;
}

// ReadAt for a head known to lie within the window: its position is a small finite sum, so its
// fraction lies within (-1, 1) and every value on the way is far inside the integer ranges; the
// truncations need none of TruncToInt's guards and give the same values.
template <class TFormat, bool bHeld>
[[gnu::always_inline]] inline CStereoFrame ReadHead(CEffectStream& stream, double dPosition) {
    if constexpr (bHeld) {
        auto k = static_cast<std::int64_t>(dPosition);
        double f = dPosition - static_cast<double>(k);
        CStereoFrame a = stream.ReadHeld<TFormat>(k);
        CStereoFrame b = stream.ReadHeld<TFormat>(k + 1);
        return {static_cast<int>(b.nLeft * f + a.nLeft * (1.0 - f)),
                static_cast<int>(b.nRight * f + a.nRight * (1.0 - f))};
    } else {
        return stream.ReadAt<TFormat>(dPosition);
    }
}

template <class TFormat, bool bHeld, class TEmit>
inline void SpliceFrame(CEffectStream& stream, const CSpliceSetup& setup, CSpliceState& state,
                        const CCrossfadeWeights& weights, std::int64_t n, TEmit& emit) {
    CStereoFrame shifted;
    if (state.llInSegment < setup.llCrossfade) {
        CStereoFrame a = ReadHead<TFormat, bHeld>(stream, state.dHeadA);
        CStereoFrame b = ReadHead<TFormat, bHeld>(stream, state.dHeadB);
        double w = weights.At(state.llInSegment);
        if constexpr (bHeld) {
            // The weight lies within [0, 1], so the crossfade of two held reads stays as small.
            shifted = {static_cast<int>(a.nLeft * w + b.nLeft * (1.0 - w)),
                       static_cast<int>(a.nRight * w + b.nRight * (1.0 - w))};
        } else {
            shifted = {TruncToInt(a.nLeft * w + b.nLeft * (1.0 - w)),
                       TruncToInt(a.nRight * w + b.nRight * (1.0 - w))};
        }
    } else {
        shifted = ReadHead<TFormat, bHeld>(stream, state.dHeadB);
    }
    emit(stream, n, shifted, bHeld ? stream.ReadHeld<TFormat>(n) : stream.Read<TFormat>(n));
    StepSplice(setup, state, n);
}

// Produces frames [llFirst, llEnd) from the state at llFirst: emit(stream, n, shifted, dry). With
// the heads known to stay below n + llAhead, the frames whose reads all lie below the window end
// need no check.
template <class TFormat, class TEmit>
void SpliceFrames(CEffectStream& stream, const CSpliceSetup& setup, CSpliceState state,
                  const CCrossfadeWeights& weights, std::int64_t llFirst, std::int64_t llEnd,
                  std::int64_t llAhead, TEmit& emit) {
    std::int64_t n = llFirst;
    while (n < llEnd) {
        std::int64_t llHeldEnd = std::min(llEnd, stream.GetWindowEnd() - llAhead);
        for (; n < llHeldEnd; ++n) {
            SpliceFrame<TFormat, true>(stream, setup, state, weights, n, emit);
        }
        if (n < llEnd) {
            SpliceFrame<TFormat, false>(stream, setup, state, weights, n, emit);
            ++n;
        }
    }
}

// Every output frame n from 0 while n < llFrames; only those from the range's first are
// computed when the heads stay within reach.
template <class TFormat, class TEmit>
void RunSpliceShifter(CEffectStream& stream, const CSpliceSetup& setup, std::int64_t llFrames,
                      TEmit emit) {
    constexpr std::int64_t F = TFormat::kWindowFrames;
    const std::int64_t llFirst = std::max<std::int64_t>(0, stream.GetRangeFirst());
    const CCrossfadeWeights weights(setup.llCrossfade);
    // Within a segment the heads drift by (ratio - 1) a frame, head A for at most two segments;
    // the margin covers the rounding of the running sums over two segments of a window or less.
    const double dDrift =
        2.0 * static_cast<double>(setup.llSegment) * std::fabs(setup.dRatio - 1.0);
    if (setup.llSegment <= F && dDrift + 16.0 <= static_cast<double>(F / 2)) {
        const std::int64_t llReach = static_cast<std::int64_t>(dDrift) + 16;
        CFrameParts parts = SplitFrames(llFirst, llFrames, 2 * F);
        if (RunFrameParts(stream, parts, llReach,
                          [&](CEffectStream& part, int, std::int64_t a, std::int64_t b) {
                              SpliceFrames<TFormat>(part, setup, SpliceStateAt(setup, a), weights,
                                                    a, b, llReach, emit);
                          })) {
            return;
        }
    }
    // Heads beyond a window's reach: every frame from the first, in order, on the one stream.
    SpliceFrames<TFormat>(stream, setup, CSpliceState{}, weights, 0, llFrames,
                          std::numeric_limits<std::int64_t>::max() / 2, emit);
}

} // namespace mirelo
