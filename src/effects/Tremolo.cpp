// The tremolo: every frame times a gain that follows a sine. A frame depends only on its own
// source frame and on the oscillator phase, which is a plain running sum; the phase is run
// ahead to each part's first frame once, and the parts of the range, the sines included, are
// then computed side by side. Frames outside the range are not computed. While the file holds
// every frame of the range, its bytes are read straight into the destination (with a file out,
// into a piece of the part's own, written once changed) and each frame is changed in place, so
// the parts need no window buffers and can be as many as the cores.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "effects/EffectEntry.h"
#include "effects/EffectLanes.h"
#include "effects/EffectMath.h"
#include "effects/Effects.h"
#include "effects/FrameParts.h"

namespace mirelo {

namespace {

struct CTremoloSetup {
    double dStep = 0.0;
    double dLevel = 0.0;
    // The gain is monotonic in the sine for a finite level, so the near sine's bound brackets it.
    bool bNearSine = false;
    // Up to this level every sample times a gain lies far inside the 32-bit range, so that it
    // truncates without TruncToInt's guards, to the same value.
    bool bSmallLevel = false;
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

inline double GainOfSine(double dSine, double dLevel) {
    return ((dSine * 0.5) - 0.5) * dLevel + 1.0;
}

// The frame times the gain at dPhase, whose near sine is dSine. Every step from the sine to
// the samples is monotonic, so when both ends of the near sine's bound give the same samples the
// exact sine gives them too; std::sin is called only for the frames where they differ.
template <int Mode>
inline CStereoFrame TrembleNear(CStereoFrame f, double dPhase, double dSine,
                                const CTremoloSetup& t) {
    CStereoFrame lo = Tremble<Mode>(f, GainOfSine(dSine - kSineBound, t.dLevel));
    CStereoFrame hi = Tremble<Mode>(f, GainOfSine(dSine + kSineBound, t.dLevel));
    if (lo.nLeft == hi.nLeft && lo.nRight == hi.nRight) {
        return lo;
    }
    return Tremble<Mode>(f, GainOfSine(std::sin(dPhase), t.dLevel));
}

template <int Mode>
inline CStereoFrame TrembleAt(CStereoFrame f, double dPhase, const CTremoloSetup& t) {
    double dSine = 0.0;
    if (t.bNearSine && NearSine(dPhase, dSine)) {
        return TrembleNear<Mode>(f, dPhase, dSine, t);
    }
    return Tremble<Mode>(f, GainOfSine(std::sin(dPhase), t.dLevel));
}

// Frames [llFirst, llEnd), all in the range, from the phase at llFirst.
template <class TFormat, int Mode>
void TremoloFrames(CEffectStream& stream, const CTremoloSetup& t, double dPhase,
                   std::int64_t llFirst, std::int64_t llEnd) {
    std::int64_t n = llFirst;
    while (n < llEnd) {
        // Frames below the window end are held already: only the block's last read may
        // move the window.
        std::int64_t llHeldEnd = std::min(llEnd, stream.GetWindowEnd());
        if (llHeldEnd <= n) {
            stream.Read<TFormat>(n);
            continue;
        }
        for (; n < llHeldEnd; ++n) {
            CStereoFrame f = TrembleAt<Mode>(stream.ReadHeld<TFormat>(n), dPhase, t);
            dPhase = WrapPhase(dPhase + t.dStep);
            stream.StoreInRange<TFormat>(n, f.nLeft, f.nRight);
        }
    }
}

// The samples of a block of frames at p, given their near sines, as Tremble gives them for a
// small level, with the arithmetic in vector lanes (EffectLanes.h): true, having changed them,
// when every frame's samples are the same at both ends of the bound; false, having changed
// nothing, when one is not (a rare block, which is done frame by frame).
template <class TFormat, int Mode>
bool TrembleBlock(std::uint8_t* p, const double* pSines, int nCount, const CTremoloSetup& t) {
    constexpr int kMax = 256;
    int anLeft[kMax];
    int anRight[kMax];
    for (int i = 0; i < nCount; ++i) {
        const CStereoFrame f = TFormat::Decode(p + i * TFormat::kFrameBytes);
        anLeft[i] = f.nLeft;
        anRight[i] = f.nRight;
    }
    double adGainLo[kMax];
    double adGainHi[kMax];
    TremoloGains(pSines, t.dLevel, nCount, adGainLo, adGainHi);
    bool bSame = true;
    if constexpr (Mode == 0 || Mode == 1) {
        bSame = ScaleByBoth(anLeft, adGainLo, adGainHi, nCount) && bSame;
    }
    if constexpr (Mode == 0 || Mode == 2) {
        bSame = ScaleByBoth(anRight, adGainLo, adGainHi, nCount) && bSame;
    }
    if (!bSame) {
        return false;
    }
    for (int i = 0; i < nCount; ++i) {
        TFormat::Encode(p + i * TFormat::kFrameBytes, Saturate16(anLeft[i]),
                        Saturate16(anRight[i]));
    }
    return true;
}

// The llFrames frames at p, which hold their source bytes, changed in place; returns the phase
// after them. A block's phases come first, then their near sines all at once, then the frames.
template <class TFormat, int Mode>
double TremoloInPlace(std::uint8_t* p, const CTremoloSetup& t, double dPhase,
                      std::int64_t llFrames) {
    constexpr int kBlock = 256;
    double adPhase[kBlock];
    double adSine[kBlock];
    for (std::int64_t n = 0; n < llFrames; n += kBlock) {
        const int nCount = static_cast<int>(std::min<std::int64_t>(kBlock, llFrames - n));
        for (int i = 0; i < nCount; ++i) {
            adPhase[i] = dPhase;
            dPhase = WrapPhase(dPhase + t.dStep);
        }
        const bool bNear = t.bNearSine && NearSines(adPhase, adSine, nCount);
        if (bNear && t.bSmallLevel && TrembleBlock<TFormat, Mode>(p, adSine, nCount, t)) {
            p += nCount * TFormat::kFrameBytes;
            continue;
        }
        for (int i = 0; i < nCount; ++i, p += TFormat::kFrameBytes) {
            CStereoFrame f = TFormat::Decode(p);
            f = bNear ? TrembleNear<Mode>(f, adPhase[i], adSine[i], t)
                      : Tremble<Mode>(f, GainOfSine(std::sin(adPhase[i]), t.dLevel));
            TFormat::Encode(p, Saturate16(f.nLeft), Saturate16(f.nRight));
        }
    }
    return dPhase;
}

template <class TFormat, int Mode>
void RunTremolo(CEffectStream& stream, const CTremoloSetup& t, std::int64_t llFrames) {
    // Frames read into the destination at a time: small enough to stay in the cache.
    constexpr std::int64_t kChunk = 65536;
    std::int64_t llFirst = std::max<std::int64_t>(0, stream.GetRangeFirst());
    std::int64_t llEnd = std::min(llFrames, stream.GetRangeEnd());
    const bool bInPlace = llEnd <= stream.GetFileFrames();
    CFrameParts parts = bInPlace ? SplitFrames(llFirst, llEnd, kChunk, kMaxFrameParts)
                                 : SplitFrames(llFirst, llEnd, 2 * TFormat::kWindowFrames);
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
            std::unique_ptr<std::uint8_t[]> pScratch;
            if (stream.HasFileOut()) {
                pScratch.reset(new (std::nothrow) std::uint8_t[kChunk * TFormat::kFrameBytes]);
            }
            double dRun = adPhase[i];
            for (std::int64_t c = a; c < b; c += kChunk) {
                std::int64_t e = std::min(b, c + kChunk);
                std::uint8_t* p = stream.HasFileOut() && !pScratch
                                      ? nullptr
                                      : stream.ReadFramesToChange(c, e, pScratch.get());
                if (p == nullptr) {
                    abFailed[i] = true;
                    return;
                }
                dRun = TremoloInPlace<TFormat, Mode>(p, t, dRun, e - c);
                stream.PutChangedFrames(p, c, e);
            }
        });
        // A part whose file read failed (or that had no piece) is done again through the stream,
        // in order.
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
        TremoloFrames<TFormat, Mode>(stream, t, adPhase[0], llFirst, llEnd);
    }
}

} // namespace

EEffectResult ApplyTremolo(const CEffectSource& source, const CEffectDest& dest,
                           const CTremoloParams& p, std::int64_t llRangeStart,
                           std::int64_t llRangeFrames) {
    return RunEffectEntry<true>(
        source, dest, p.nChannelMode, llRangeStart, llRangeFrames,
        [&](CEffectStream& stream) {
            CTremoloSetup t;
            t.dLevel = p.dLevel;
            t.bNearSine = std::isfinite(p.dLevel);
            t.bSmallLevel = std::fabs(p.dLevel) <= 1024.0;
            t.dStep = stream.GetRate() == 0 ? 0.0 : (p.dFrequency / stream.GetRate()) * kTwoPi;
            return t;
        },
        []<class TFormat, int nMode>(CEffectStream& stream, const CTremoloSetup& t, TFormat,
                                     std::integral_constant<int, nMode>) {
            RunTremolo<TFormat, nMode>(stream, t, stream.GetTotalFrames());
        });
}

} // namespace mirelo
