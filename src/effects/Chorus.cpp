// The chorus: the sound plus a pitch-shifted copy of it from the splice shifter.
#include <algorithm>

#include "effects/EffectEntry.h"
#include "effects/Effects.h"
#include "effects/SpliceShifter.h"

namespace mirelo {

namespace {

// Mode picks the channels that get the mix: 0 both, 1 left, 2 right; any other value stores the
// dry frame. A channel left out keeps its dry sample at full level, without dDryGain.
template <class TFormat, int Mode>
void RunChorus(CEffectStream& stream, double dRatio, int nSegmentMs, int nCrossfadeMs,
               double dDryGain, double dMixGain, std::int64_t llFrames) {
    RunSpliceShifter<TFormat>(
        stream, MakeSpliceSetup(stream.GetRate(), dRatio, nSegmentMs, nCrossfadeMs), llFrames,
        [&](CEffectStream& out, std::int64_t n, CStereoFrame x, CStereoFrame dry) {
            // The products are added as doubles and converted once, so fractions of both count:
            // dry 101 and shifted 51 at gains of 0.5 give 50.5 + 25.5 = 76, where truncating each
            // first would give 75.
            std::int64_t llLeft = TruncToInt(dry.nLeft * dDryGain + x.nLeft * dMixGain);
            std::int64_t llRight = TruncToInt(x.nRight * dMixGain + dry.nRight * dDryGain);
            if constexpr (Mode == 0) {
                out.Store<TFormat>(n, llLeft, llRight);
            } else if constexpr (Mode == 1) {
                out.Store<TFormat>(n, llLeft, dry.nRight);
            } else if constexpr (Mode == 2) {
                out.Store<TFormat>(n, dry.nLeft, llRight);
            } else {
                out.Store<TFormat>(n, dry.nLeft, dry.nRight);
            }
        });
}

} // namespace

EEffectResult ApplyChorus(const CEffectSource& source, const CEffectDest& dest,
                          const CChorusParams& p, std::int64_t llRangeStart,
                          std::int64_t llRangeFrames) {
    return RunEffectEntry<true>(
        source, dest, p.nChannelMode, llRangeStart, llRangeFrames,
        // Frames past the range's end are dropped, so they are not computed.
        [](CEffectStream& stream) {
            return std::min(stream.GetTotalFrames(), stream.GetRangeEnd());
        },
        [&]<class TFormat, int nMode>(CEffectStream& stream, std::int64_t llFrames, TFormat,
                                      std::integral_constant<int, nMode>) {
            // llFrames is the frame count from the lambda above. The two unnamed arguments carry
            // only types, from which TFormat and nMode are deduced, so the channel choice is made
            // at compile time and not for each frame.
            RunChorus<TFormat, nMode>(stream, p.dRatio, p.nSegmentMs, p.nCrossfadeMs, p.dDryGain,
                                      p.dMixGain, llFrames);
        });
}

} // namespace mirelo
