// The tremolo: every frame times a gain that follows a sine. A frame depends only on its own
// source frame and on the oscillator phase, which is a plain running sum; the phase is run
// ahead to each part's first frame once, and the parts of the range, the sines included, are
// then computed side by side. Frames outside the range are not computed.
#include <algorithm>
#include <cmath>

#include "effects/EffectMath.h"
#include "effects/EffectStream.h"
#include "effects/Effects.h"
#include "effects/FrameParts.h"

namespace mirelo {

namespace {

struct CTremoloSetup {
    double dStep = 0.0;
    double dLevel = 0.0;
};

template <class TFormat, int Mode>
void TremoloFrames(CEffectStream& stream, const CTremoloSetup& t, double dPhase,
                   std::int64_t nFirst, std::int64_t nEnd) {
    std::int64_t n = nFirst;
    while (n < nEnd) {
        // Frames below the window end are held already: only the block's last read may
        // move the window.
        std::int64_t nHeldEnd = std::min(nEnd, stream.GetWindowEnd());
        if (nHeldEnd == n) {
            stream.Read<TFormat>(n);
            continue;
        }
        for (; n < nHeldEnd; ++n) {
            double dGain = ((std::sin(dPhase) * 0.5) - 0.5) * t.dLevel + 1.0;
            dPhase = WrapPhase(dPhase + t.dStep);
            CStereoFrame f = stream.ReadHeld<TFormat>(n);
            std::int64_t nLeft = f.nLeft;
            std::int64_t nRight = f.nRight;
            if constexpr (Mode == 0 || Mode == 1) {
                nLeft = TruncToInt(f.nLeft * dGain);
            }
            if constexpr (Mode == 0 || Mode == 2) {
                nRight = TruncToInt(f.nRight * dGain);
            }
            stream.Store<TFormat>(n, nLeft, nRight);
        }
    }
}

template <class TFormat, int Mode>
void RunTremolo(CEffectStream& stream, const CTremoloSetup& t, std::int64_t nFrames) {
    std::int64_t nFirst = std::max<std::int64_t>(0, stream.GetRangeFirst());
    std::int64_t nEnd = std::min(nFrames, stream.GetRangeEnd());
    CFrameParts parts = SplitFrames(nFirst, nEnd, 2 * TFormat::kWindowFrames);
    double adPhase[kMaxFrameParts] = {};
    double dPhase = 0.0;
    std::int64_t n = 0;
    for (int i = 0; i < parts.nParts; ++i) {
        for (; n < parts.anBounds[i]; ++n) {
            dPhase = WrapPhase(dPhase + t.dStep);
        }
        adPhase[i] = dPhase;
    }
    auto Part = [&](CEffectStream& part, int i, std::int64_t a, std::int64_t b) {
        TremoloFrames<TFormat, Mode>(part, t, adPhase[i], a, b);
    };
    if (!RunFrameParts(stream, parts, 0, Part)) {
        // No second stream: the frames from the first, in order, on the one stream.
        TremoloFrames<TFormat, Mode>(stream, t, 0.0, 0, nEnd);
    }
}

} // namespace

int ApplyTremolo(const std::string& strSource, std::uint8_t* pDest, double dFrequency,
                 double dLevel, int nChannelMode, std::int64_t nRangeStart,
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
    CTremoloSetup t;
    t.dLevel = dLevel;
    t.dStep = stream.GetRate() == 0 ? 0.0 : (dFrequency / stream.GetRate()) * kTwoPi;
    const std::int64_t nFrames = stream.GetTotalFrames();
    WithSampleFormat(stream.GetBits(), stream.GetChannels(), [&]<class TFormat>(TFormat) {
        switch (nChannelMode) {
        case 0:
        case 3:
            RunTremolo<TFormat, 0>(stream, t, nFrames);
            break;
        case 1:
            RunTremolo<TFormat, 1>(stream, t, nFrames);
            break;
        case 2:
            RunTremolo<TFormat, 2>(stream, t, nFrames);
            break;
        default:
            RunTremolo<TFormat, 4>(stream, t, nFrames);
            break;
        }
    });
    stream.CloseEffectSource();
    return kEffectOk;
}

} // namespace mirelo
