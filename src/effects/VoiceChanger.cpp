// The voice changer: the splice shifter's shifted frames alone, which changes the pitch and
// keeps the length.
#include <algorithm>

#include "effects/EffectEntry.h"
#include "effects/Effects.h"
#include "effects/SpliceShifter.h"

namespace mirelo {

namespace {

// Mode is a compile-time constant, so each instantiation keeps a single Store in the lambda that
// writes frame n. Mode 0 writes x to both channels, while modes 1 and 2 write it to the left or
// the right alone and fill the other side from dry.
template <class TFormat, int Mode>
void RunVoiceChanger(CEffectStream& stream, double dRatio, int nSegmentMs, int nCrossfadeMs,
                     std::int64_t llFrames) {
    RunSpliceShifter<TFormat>(
        stream, MakeSpliceSetup(stream.GetRate(), dRatio, nSegmentMs, nCrossfadeMs), llFrames,
        [&](CEffectStream& out, std::int64_t n, CStereoFrame x, CStereoFrame dry) {
            if constexpr (Mode == 0) {
                out.Store<TFormat>(n, x.nLeft, x.nRight);
            } else if constexpr (Mode == 1) {
                out.Store<TFormat>(n, x.nLeft, dry.nRight);
            } else if constexpr (Mode == 2) {
                out.Store<TFormat>(n, dry.nLeft, x.nRight);
            } else {
                // Any mode but 0, 1 and 2 ends here and writes dry to both channels, so the output
                // carries no shift.
                out.Store<TFormat>(n, dry.nLeft, dry.nRight);
            }
        });
}

} // namespace

EEffectResult ApplyVoiceChanger(const CEffectSource& source, const CEffectDest& dest,
                                const CVoiceChangerParams& p, std::int64_t llRangeStart,
                                std::int64_t llRangeFrames) {
    return RunEffectEntry<true>(
        source, dest, p.nChannelMode, llRangeStart, llRangeFrames,
        // Frames past the range's end are dropped, so they are not computed.
        [](CEffectStream& stream) {
            // With 1000 frames in total and a range ending at 600 this gives 600; with a range end
            // beyond the total, the total limits it.
            return std::min(stream.GetTotalFrames(), stream.GetRangeEnd());
        },
        [&]<class TFormat, int nMode>(CEffectStream& stream, std::int64_t llFrames, TFormat,
                                      std::integral_constant<int, nMode>) {
            // The two unnamed parameters serve only to carry types, from which TFormat and nMode
            // are deduced for this instantiation.
            RunVoiceChanger<TFormat, nMode>(stream, p.dRatio, p.nSegmentMs, p.nCrossfadeMs,
                                            llFrames);
        });
}

} // namespace mirelo
