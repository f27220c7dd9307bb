// The splice shifter shared by the chorus and the voice changer: two read heads run through
// the source at a fixed speed ratio; at the start of every segment the old head carries on as
// head A and a new head B restarts at the frame being produced, and the shifted frame fades
// from A to B along a raised cosine over the crossfade.
#pragma once

#include <cmath>
#include <cstdint>

#include "effects/EffectMath.h"
#include "effects/EffectStream.h"

namespace mirelo {

// Calls emit(n, shifted, dry) for every output frame n from 0 while n < nFrames.
template <class TFormat, class TEmit>
void RunSpliceShifter(CEffectStream& stream, double dRatio, int nSegmentMs, int nCrossfadeMs,
                      std::int64_t nFrames, TEmit&& emit) {
    const std::int64_t nRate = stream.GetRate();
    std::int64_t nSegment = (static_cast<std::int64_t>(nSegmentMs) * nRate) / 1000;
    std::int64_t nCrossfade = (nRate * nCrossfadeMs) / 1000;
    if (nSegment <= 0) {
        nSegment = 1;
    }
    if (nCrossfade > nSegment) {
        nCrossfade = nSegment;
    }
    const double dCrossfade = static_cast<double>(nCrossfade);
    double dHeadA = 0.0;
    double dHeadB = 0.0;
    std::int64_t n = 0;
    while (n < nFrames) {
        std::int64_t nInSegment = 0;
        for (std::int64_t k = 0; k < nCrossfade; ++k) {
            CStereoFrame a = stream.ReadAt<TFormat>(dHeadA);
            CStereoFrame b = stream.ReadAt<TFormat>(dHeadB);
            double w = (std::cos((static_cast<double>(k) / dCrossfade) * kPi) + 1.0) * 0.5;
            CStereoFrame shifted{TruncToInt(a.nLeft * w + b.nLeft * (1.0 - w)),
                                 TruncToInt(a.nRight * w + b.nRight * (1.0 - w))};
            emit(n, shifted, stream.Read<TFormat>(n));
            dHeadA += dRatio;
            dHeadB += dRatio;
            ++n;
            ++nInSegment;
            if (n >= nFrames) {
                return;
            }
        }
        for (; nInSegment < nSegment; ++nInSegment) {
            CStereoFrame b = stream.ReadAt<TFormat>(dHeadB);
            emit(n, b, stream.Read<TFormat>(n));
            dHeadB += dRatio;
            ++n;
            if (n >= nFrames) {
                return;
            }
        }
        dHeadA = dHeadB;
        dHeadB = static_cast<double>(n);
    }
}

} // namespace mirelo
