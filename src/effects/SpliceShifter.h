// The splice shifter shared by the chorus and the voice changer: two read heads run through
// the source at a fixed speed ratio; at the start of every segment the old head carries on as
// head A and a new head B restarts at the frame being produced, and the shifted frame fades
// from A to B along a raised cosine over the crossfade.
//
// The heads' positions are plain running sums, so a first pass without reads finds the state
// at any frame and how far the heads stray from the frame produced. While that span fits in a
// window every read is exact, and the frames of the range are computed in parts side by side.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "effects/EffectMath.h"
#include "effects/EffectStream.h"
#include "effects/FrameParts.h"

namespace mirelo {

struct CSpliceSetup {
    double dRatio = 0.0;
    std::int64_t nSegment = 1;
    std::int64_t nCrossfade = 0;
};

struct CSpliceState {
    double dHeadA = 0.0;
    double dHeadB = 0.0;
    std::int64_t nInSegment = 0;
};

inline CSpliceSetup MakeSpliceSetup(int nRate, double dRatio, int nSegmentMs, int nCrossfadeMs) {
    CSpliceSetup setup;
    setup.dRatio = dRatio;
    setup.nSegment = (static_cast<std::int64_t>(nSegmentMs) * nRate) / 1000;
    setup.nCrossfade = (static_cast<std::int64_t>(nRate) * nCrossfadeMs) / 1000;
    if (setup.nSegment <= 0) {
        setup.nSegment = 1;
    }
    if (setup.nCrossfade > setup.nSegment) {
        setup.nCrossfade = setup.nSegment;
    }
    return setup;
}

// The state after frame n has been produced.
inline void StepSplice(const CSpliceSetup& setup, CSpliceState& state, std::int64_t n) {
    if (state.nInSegment < setup.nCrossfade) {
        state.dHeadA += setup.dRatio;
    }
    state.dHeadB += setup.dRatio;
    if (++state.nInSegment == setup.nSegment) {
        state.dHeadA = state.dHeadB;
        state.dHeadB = static_cast<double>(n + 1);
        state.nInSegment = 0;
    }
}

// Produces frames [nFirst, nEnd) from the state at nFirst: emit(stream, n, shifted, dry).
template <class TFormat, class TEmit>
void SpliceFrames(CEffectStream& stream, const CSpliceSetup& setup, CSpliceState state,
                  std::int64_t nFirst, std::int64_t nEnd, TEmit& emit) {
    const double dCrossfade = static_cast<double>(setup.nCrossfade);
    for (std::int64_t n = nFirst; n < nEnd; ++n) {
        CStereoFrame shifted;
        if (state.nInSegment < setup.nCrossfade) {
            CStereoFrame a = stream.ReadAt<TFormat>(state.dHeadA);
            CStereoFrame b = stream.ReadAt<TFormat>(state.dHeadB);
            double w =
                (std::cos((static_cast<double>(state.nInSegment) / dCrossfade) * kPi) + 1.0) * 0.5;
            shifted = {TruncToInt(a.nLeft * w + b.nLeft * (1.0 - w)),
                       TruncToInt(a.nRight * w + b.nRight * (1.0 - w))};
        } else {
            shifted = stream.ReadAt<TFormat>(state.dHeadB);
        }
        emit(stream, n, shifted, stream.Read<TFormat>(n));
        StepSplice(setup, state, n);
    }
}

// Every output frame n from 0 while n < nFrames; only those from the range's first are
// computed when the heads stay within reach.
template <class TFormat, class TEmit>
void RunSpliceShifter(CEffectStream& stream, const CSpliceSetup& setup, std::int64_t nFrames,
                      TEmit emit) {
    constexpr std::int64_t F = TFormat::kWindowFrames;
    const std::int64_t nFirst = std::max<std::int64_t>(0, stream.GetRangeFirst());
    CFrameParts parts = SplitFrames(nFirst, nFrames, 2 * F);
    CSpliceState aStates[kMaxFrameParts];
    CSpliceState state;
    double dLow = 0.0;
    double dHigh = 0.0;
    auto Track = [&](double dDeviation) {
        // Written so that a position that is not a number is caught too.
        if (!(dDeviation >= dLow)) {
            dLow = dDeviation;
        }
        if (!(dDeviation <= dHigh)) {
            dHigh = dDeviation;
        }
    };
    int nPart = 0;
    for (std::int64_t n = 0; n < nFrames && parts.nParts > 0; ++n) {
        if (nPart < parts.nParts && n == parts.anBounds[nPart]) {
            aStates[nPart++] = state;
        }
        // Reads before the range move the window too, so every frame counts.
        if (state.nInSegment < setup.nCrossfade) {
            Track(state.dHeadA - static_cast<double>(n));
        }
        Track(state.dHeadB - static_cast<double>(n));
        StepSplice(setup, state, n);
    }
    // The reads of frame n lie in [n + low - 1, n + high + 2].
    if (dLow > -static_cast<double>(F) && dHigh < static_cast<double>(F)) {
        std::int64_t nBehind = static_cast<std::int64_t>(-dLow) + 3;
        std::int64_t nAhead = static_cast<std::int64_t>(dHigh) + 3;
        if (nBehind + nAhead <= F &&
            RunFrameParts(stream, parts, nBehind,
                          [&](CEffectStream& part, int i, std::int64_t a, std::int64_t b) {
                              SpliceFrames<TFormat>(part, setup, aStates[i], a, b, emit);
                          })) {
            return;
        }
    }
    // Heads beyond a window's reach: every frame from the first, in order, on the one stream.
    SpliceFrames<TFormat>(stream, setup, CSpliceState{}, 0, nFrames, emit);
}

} // namespace mirelo
