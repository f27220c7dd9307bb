// The voice changer: the splice shifter's shifted frames alone, which changes the pitch and
// keeps the length.
#include <algorithm>

#include "effects/EffectStream.h"
#include "effects/Effects.h"
#include "effects/SpliceShifter.h"

namespace mirelo {

namespace {

template <class TFormat, int Mode>
void RunVoiceChanger(CEffectStream& stream, double dRatio, int nSegmentMs, int nCrossfadeMs,
                     std::int64_t nFrames) {
    RunSpliceShifter<TFormat>(
        stream, MakeSpliceSetup(stream.GetRate(), dRatio, nSegmentMs, nCrossfadeMs), nFrames,
        [&](CEffectStream& out, std::int64_t n, CStereoFrame x, CStereoFrame dry) {
            if constexpr (Mode == 0) {
                out.Store<TFormat>(n, x.nLeft, x.nRight);
            } else if constexpr (Mode == 1) {
                out.Store<TFormat>(n, x.nLeft, dry.nRight);
            } else if constexpr (Mode == 2) {
                out.Store<TFormat>(n, dry.nLeft, x.nRight);
            } else {
                out.Store<TFormat>(n, dry.nLeft, dry.nRight);
            }
        });
}

} // namespace

int ApplyVoiceChanger(const CEffectSource& source, std::uint8_t* pDest, double dSpeedRatio,
                      int nSegmentMs, int nCrossfadeMs, int nChannelMode, std::int64_t nRangeStart,
                      std::int64_t nRangeFrames) {
    CEffectStream stream;
    int nResult = stream.OpenForEffect(source, pDest, nChannelMode, nRangeStart, nRangeFrames);
    if (nResult != kEffectOk) {
        return nResult;
    }
    // Frames past the range's end are dropped, so they are not computed.
    std::int64_t nFrames = std::min(stream.GetTotalFrames(), stream.GetRangeEnd());
    WithSampleFormat(stream.GetBits(), stream.GetChannels(), [&]<class TFormat>(TFormat) {
        WithChannelMode<true>(nChannelMode, [&]<int nMode>() {
            RunVoiceChanger<TFormat, nMode>(stream, dSpeedRatio, nSegmentMs, nCrossfadeMs, nFrames);
        });
    });
    stream.CloseEffectSource();
    return kEffectOk;
}

} // namespace mirelo
