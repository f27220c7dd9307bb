// The opening and closing every effect routine shares: the source opened for the range (a mono
// source taken as channel mode 0), then the routine's loop compiled for the source's sample
// format and the channel mode, then the source closed. A routine gives what it computes from
// the open stream before its loop (prepare) and the loop itself (run).
#pragma once

#include <cstdint>
#include <type_traits>

#include "effects/EffectStream.h"

namespace mirelo {

// prepare(stream) returns the loop's setup; run(stream, setup, TFormat{},
// std::integral_constant<int, nMode>{}) runs the loop. bThreeIsZero as in WithChannelMode. The
// result is the opening's, Ok once the loop has run.
template <bool bThreeIsZero, class TPrepare, class TRun>
EEffectResult RunEffectEntry(const CEffectSource& source, const CEffectDest& dest, int nChannelMode,
                             std::int64_t llRangeStart, std::int64_t llRangeFrames,
                             TPrepare&& prepare, TRun&& run) {
    CEffectStream stream;
    EEffectResult eResult =
        stream.OpenForEffect(source, dest, nChannelMode, llRangeStart, llRangeFrames);
    if (eResult != EEffectResult::Ok) {
        return eResult;
    }
    const auto setup = prepare(stream);
    WithSampleFormat(stream.GetBits(), stream.GetChannels(), [&]<class TFormat>(TFormat format) {
        WithChannelMode<bThreeIsZero>(nChannelMode, [&]<int nMode>() {
            run(stream, setup, format, std::integral_constant<int, nMode>{});
        });
    });
    stream.CloseEffectSource();
    return EEffectResult::Ok;
}

} // namespace mirelo
