// The vibrato: each output frame reads the source at a position that swings along a sine
// around the frame, with linear interpolation.
#include <algorithm>
#include <cmath>

#include "effects/EffectMath.h"
#include "effects/EffectStream.h"
#include "effects/Effects.h"

namespace mirelo {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kThreeHalvesPi = 4.71238898038469;
constexpr double kSemitone = 0.05946;

template <class TFormat, int Mode>
void RunVibrato(CEffectStream& stream, double dPhase, double dStep, double dDepth,
                std::int64_t nFrames) {
    for (std::int64_t n = 0; n < nFrames; ++n) {
        double dPosition = std::sin(dPhase) * dDepth + static_cast<double>(n);
        dPhase = WrapPhase(dPhase + dStep);
        CStereoFrame dry = stream.Read<TFormat>(n);
        CStereoFrame wet = stream.ReadAt<TFormat>(dPosition);
        if constexpr (Mode == 0) {
            stream.Store<TFormat>(n, wet.nLeft, wet.nRight);
        } else if constexpr (Mode == 1) {
            stream.Store<TFormat>(n, wet.nLeft, dry.nRight);
        } else if constexpr (Mode == 2) {
            stream.Store<TFormat>(n, dry.nLeft, wet.nRight);
        } else {
            stream.Store<TFormat>(n, dry.nLeft, dry.nRight);
        }
    }
}

} // namespace

int ApplyVibrato(const std::string& strSource, std::uint8_t* pDest, int nAmplitude,
                 double dFrequency, int nStartPhase, int nChannelMode, std::int64_t nRangeStart,
                 std::int64_t nRangeFrames) {
    CEffectStream stream;
    int nResult = stream.OpenEffectSource(strSource);
    if (nResult != kEffectOk) {
        return nResult;
    }
    if (stream.GetChannels() == 1) {
        nChannelMode = 0;
    }
    stream.BeginEffectOutput(pDest, stream.GetBits(), stream.GetChannels(), nRangeStart,
                             nRangeFrames);
    const int nRate = stream.GetRate();
    double dPhase = nStartPhase * kDegreesToRadians + kThreeHalvesPi;
    double dStep = 0.0;
    std::int64_t nDepth = 0;
    if (nRate != 0 && dFrequency != 0.0) {
        dStep = (dFrequency / nRate) * kTwoPi;
        double dRateTimesAmplitude =
            static_cast<double>(static_cast<std::int64_t>(nRate) * nAmplitude);
        nDepth = TruncToInt64((((dRateTimesAmplitude * kSemitone) / (dFrequency * kTwoPi)) * 0.01));
    }
    // Only the frames up to the range's end can be stored; later ones are not computed.
    std::int64_t nFrames = std::min(stream.GetTotalFrames(), stream.GetRangeEnd());
    WithSampleFormat(stream.GetBits(), stream.GetChannels(), [&]<class TFormat>(TFormat) {
        const double dDepth = static_cast<double>(nDepth);
        switch (nChannelMode) {
        case 0:
        case 3:
            RunVibrato<TFormat, 0>(stream, dPhase, dStep, dDepth, nFrames);
            break;
        case 1:
            RunVibrato<TFormat, 1>(stream, dPhase, dStep, dDepth, nFrames);
            break;
        case 2:
            RunVibrato<TFormat, 2>(stream, dPhase, dStep, dDepth, nFrames);
            break;
        default:
            RunVibrato<TFormat, 4>(stream, dPhase, dStep, dDepth, nFrames);
            break;
        }
    });
    stream.CloseEffectSource();
    return kEffectOk;
}

} // namespace mirelo
