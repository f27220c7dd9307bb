// The tremolo: every frame times a gain that follows a sine. A frame depends only on its own
// source frame and on the oscillator phase, which is a plain running sum; the phase is run
// ahead to each part's first frame once, and the parts of the range, the sines included, are
// then computed side by side. Frames outside the range are not computed. While the file holds
// every frame of the range, its bytes are read straight into the destination and each frame
// is changed in place, so the parts need no window buffers and can be as many as the cores.
#include <algorithm>
#include <cmath>

#include "effects/EffectEntry.h"
#include "effects/EffectMath.h"
#include "effects/Effects.h"
#include "effects/FrameParts.h"

namespace mirelo {

namespace {

struct CTremoloSetup {
    double dStep = 0.0;
    double dLevel = 0.0;
};

template <int Mode> inline CStereoFrame Tremble(CStereoFrame f, double dGain) {
    if constexpr (Mode == 0 || Mode == 1) {
        f.nLeft = TruncToInt(f.nLeft * dGain);
    }
    if constexpr (Mode == 0 || Mode == 2) {
        f.nRight = TruncToInt(f.nRight * dGain);
    }
    return f;
}

inline double TremoloGain(double dPhase, double dLevel) {
    return ((std::sin(dPhase) * 0.5) - 0.5) * dLevel + 1.0;
}

// Frames [nFirst, nEnd), all in the range, from the phase at nFirst.
template <class TFormat, int Mode>
void TremoloFrames(CEffectStream& stream, const CTremoloSetup& t, double dPhase,
                   std::int64_t nFirst, std::int64_t nEnd) {
    std::int64_t n = nFirst;
    while (n < nEnd) {
        // Frames below the window end are held already: only the block's last read may
        // move the window.
        std::int64_t nHeldEnd = std::min(nEnd, stream.GetWindowEnd());
        if (nHeldEnd <= n) {
            stream.Read<TFormat>(n);
            continue;
        }
        for (; n < nHeldEnd; ++n) {
            double dGain = TremoloGain(dPhase, t.dLevel);
            dPhase = WrapPhase(dPhase + t.dStep);
            CStereoFrame f = Tremble<Mode>(stream.ReadHeld<TFormat>(n), dGain);
            stream.StoreInRange<TFormat>(n, f.nLeft, f.nRight);
        }
    }
}

// Frames [nFirst, nEnd) of the destination, which holds their source bytes, changed in place;
// returns the phase after them.
template <class TFormat, int Mode>
double TremoloInPlace(std::uint8_t* pDest, const CTremoloSetup& t, double dPhase,
                      std::int64_t nFirst, std::int64_t nEnd) {
    for (std::uint8_t* p = pDest + nFirst * TFormat::kFrameBytes;
         p < pDest + nEnd * TFormat::kFrameBytes; p += TFormat::kFrameBytes) {
        double dGain = TremoloGain(dPhase, t.dLevel);
        dPhase = WrapPhase(dPhase + t.dStep);
        CStereoFrame f = Tremble<Mode>(TFormat::Decode(p), dGain);
        TFormat::Encode(p, Saturate16(f.nLeft), Saturate16(f.nRight));
    }
    return dPhase;
}

template <class TFormat, int Mode>
void RunTremolo(CEffectStream& stream, const CTremoloSetup& t, std::int64_t nFrames) {
    // Frames read into the destination at a time: small enough to stay in the cache.
    constexpr std::int64_t kChunk = 65536;
    std::int64_t nFirst = std::max<std::int64_t>(0, stream.GetRangeFirst());
    std::int64_t nEnd = std::min(nFrames, stream.GetRangeEnd());
    const bool bInPlace = nEnd <= stream.GetFileFrames();
    CFrameParts parts = bInPlace ? SplitFrames(nFirst, nEnd, kChunk, kMaxFrameParts)
                                 : SplitFrames(nFirst, nEnd, 2 * TFormat::kWindowFrames);
    double adPhase[kMaxFrameParts] = {};
    double dPhase = 0.0;
    std::int64_t n = 0;
    for (int i = 0; i < parts.nParts; ++i) {
        dPhase = WalkPhase(dPhase, t.dStep, parts.anBounds[i] - n);
        n = parts.anBounds[i];
        adPhase[i] = dPhase;
    }
    if (bInPlace) {
        bool abFailed[kMaxFrameParts] = {};
        RunPartsSideBySide(parts, [&](int i, std::int64_t a, std::int64_t b) {
            double dRun = adPhase[i];
            for (std::int64_t c = a; c < b; c += kChunk) {
                std::int64_t e = std::min(b, c + kChunk);
                if (!stream.CopySourceFrames(c, e)) {
                    abFailed[i] = true;
                    return;
                }
                dRun = TremoloInPlace<TFormat, Mode>(stream.GetDest(), t, dRun, c, e);
            }
        });
        // A part whose file read failed is done again through the stream, in order.
        for (int i = 0; i < parts.nParts; ++i) {
            if (abFailed[i]) {
                TremoloFrames<TFormat, Mode>(stream, t, adPhase[i], parts.anBounds[i],
                                             parts.anBounds[i + 1]);
            }
        }
        return;
    }
    auto Part = [&](CEffectStream& part, int i, std::int64_t a, std::int64_t b) {
        TremoloFrames<TFormat, Mode>(part, t, adPhase[i], a, b);
    };
    if (!RunFrameParts(stream, parts, 0, Part)) {
        // No second stream: the frames in order on the one stream.
        TremoloFrames<TFormat, Mode>(stream, t, adPhase[0], nFirst, nEnd);
    }
}

} // namespace

int ApplyTremolo(const CEffectSource& source, std::uint8_t* pDest, const CTremoloParams& p,
                 std::int64_t nRangeStart, std::int64_t nRangeFrames) {
    return RunEffectEntry<true>(
        source, pDest, p.nChannelMode, nRangeStart, nRangeFrames,
        [&](CEffectStream& stream) {
            CTremoloSetup t;
            t.dLevel = p.dLevel;
            t.dStep = stream.GetRate() == 0 ? 0.0 : (p.dFrequency / stream.GetRate()) * kTwoPi;
            return t;
        },
        []<class TFormat, int nMode>(CEffectStream& stream, const CTremoloSetup& t, TFormat,
                                     std::integral_constant<int, nMode>) {
            RunTremolo<TFormat, nMode>(stream, t, stream.GetTotalFrames());
        });
}

} // namespace mirelo
