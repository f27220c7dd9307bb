// The range rule for every routine, and long sounds whose echo and tremolo are computed in
// parts side by side, checked against the routines' arithmetic written out frame by frame.
#include <cmath>

#include <gtest/gtest.h>

#include "effects/EffectRows.h"
#include "effects/EffectTable.h"
#include "effects/EffectTestSupport.h"
#include "effects/Effects.h"

namespace mirelo::test {
namespace {

// Every row of the effect table, with its defaults and with its values that change the sound
// (the defaults need not): a new effect is checked by its row alone.
class RangeRule : public ::testing::TestWithParam<CEffectRow> {};

TEST_P(RangeRule, OnlyTheRangeChangesAndMatchesTheWholeSound) {
    const CEffectRow& row = GetParam();
    // 16-bit stereo: windows of 102,400 frames; the ranges start at 0, cross a window end
    // and run to the sound's end.
    CSound in = PatternSound(2, 44100, 16, 250000, 31);
    for (const CEffectParams* pParams : {&row.audible, &row.defaults}) {
        const CEffectRun run = RowRun(row, *pParams);
        CSound whole = RunEffect(in, run);
        if (pParams == &row.audible) {
            ASSERT_NE(whole.data, in.data);
        }
        const std::pair<std::int64_t, std::int64_t> aRanges[] = {
            {0, 1000}, {100000, 10000}, {240000, 10000}, {5, 1}};
        for (auto [nFirst, nCount] : aRanges) {
            CSound out = RunEffect(in, run, nFirst * 4, nCount);
            for (std::int64_t n = 0; n < in.Frames(); ++n) {
                const CSound& want = n >= nFirst && n < nFirst + nCount ? whole : in;
                ASSERT_EQ(out.Sample(n, 0), want.Sample(n, 0)) << nFirst << " frame " << n;
                ASSERT_EQ(out.Sample(n, 1), want.Sample(n, 1)) << nFirst << " frame " << n;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRoutine, RangeRule, ::testing::ValuesIn(g_aEffects),
                         [](const auto& paramInfo) {
                             return std::string(paramInfo.param.pszCommand);
                         });

// Source frame t as the stream answers it while window c is current (16-bit stereo).
int HeldSample(const CSound& in, std::int64_t t, std::int64_t c, int nChannel) {
    const std::int64_t F = 102400;
    if (c >= 1 && t < (c - 1) * F) {
        t = (c - 1) * F;
    }
    return t < 0 || t >= in.Frames() ? 0 : in.Sample(t, nChannel);
}

void CheckEcho(double dFirstDelayMs, double dDecay, int nCount) {
    const std::int64_t F = 102400;
    CSound in = PatternSound(2, 44100, 16, 900000, 41);
    CSound out =
        RunEffect(in, [&](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
            return ApplyEcho(p, d,
                             {.dFirstDelayMs = dFirstDelayMs,
                              .dIntervalMs = 50.0,
                              .dDryGain = 1.0,
                              .dFirstGain = 0.8,
                              .dDecay = dDecay,
                              .nEchoCount = nCount,
                              .nTailMs = 0,
                              .nChannelMode = 3},
                             s, f);
        });
    const std::int64_t D1 = static_cast<std::int64_t>(dFirstDelayMs * 44100 * 0.001);
    const std::int64_t D2 = 2205;
    std::int64_t anGain[32];
    anGain[0] = 204;
    for (int k = 1; k < nCount; ++k) {
        anGain[k] = static_cast<std::int64_t>(static_cast<double>(anGain[k - 1]) * dDecay);
    }
    for (std::int64_t i = 0; i < in.Frames(); ++i) {
        // The taps are read while the window of the frame before is current.
        std::int64_t c = i == 0 ? 0 : (i - 1) / F;
        for (int nCh = 0; nCh < 2; ++nCh) {
            std::int64_t llSum = 256 * in.Sample(i, nCh);
            for (int j = 0; j < nCount; ++j) {
                llSum += anGain[j] * HeldSample(in, i - D1 - j * D2, c, nCh);
            }
            std::int64_t llWant = std::clamp<std::int64_t>(llSum >> 8, -32768, 32767);
            ASSERT_EQ(out.Sample(i, nCh), llWant) << "frame " << i;
        }
    }
}

TEST(LongSoundTest, EchoInPartsIsBitIdentical) {
    CheckEcho(100.0, 0.9, 32);
}

TEST(LongSoundTest, EchoReachingBeforeThePreviousWindowInParts) {
    // A first delay of 3 s (132,300 frames) reaches past the previous window.
    CheckEcho(3000.0, 0.6, 3);
}

TEST(LongSoundTest, TremoloInPartsIsBitIdentical) {
    CSound in = PatternSound(2, 44100, 16, 900000, 43);
    CSound out =
        RunEffect(in, [](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
            return ApplyTremolo(p, d, {.dFrequency = 3.0, .dLevel = 0.5, .nChannelMode = 0}, s, f);
        });
    const double dTwoPi = 6.283185307179586;
    const double dStep = (3.0 / 44100) * dTwoPi;
    double dPhase = 0.0;
    for (std::int64_t n = 0; n < in.Frames(); ++n) {
        double g = ((std::sin(dPhase) * 0.5) - 0.5) * 0.5 + 1.0;
        dPhase += dStep;
        if (dPhase > dTwoPi) {
            dPhase -= dTwoPi;
        }
        for (int nCh = 0; nCh < 2; ++nCh) {
            ASSERT_EQ(out.Sample(n, nCh), static_cast<int>(in.Sample(n, nCh) * g)) << n;
        }
    }
}

TEST(LongSoundTest, TremoloOfASourceCutShortReadsSilencePastItsEnd) {
    // The data chunk claims 10 frames more than the file holds: those read as silence, and the
    // frames are computed through the stream rather than in place.
    CSound in = PatternSound(2, 44100, 16, 900000, 44);
    Bytes file = PcmWave(2, 44100, 16, in.data);
    std::uint32_t dwDeclared = static_cast<std::uint32_t>(in.data.size() + 40);
    for (int i = 0; i < 4; ++i) {
        file[40 + i] = static_cast<std::uint8_t>(dwDeclared >> (8 * i));
    }
    CTempDir dir;
    WriteFile(dir.File("cut.wav"), file);
    CSound out = in;
    out.data.resize(dwDeclared, 0x55);
    ASSERT_EQ(ApplyTremolo(dir.File("cut.wav"), out.data.data(),
                           {.dFrequency = 3.0, .dLevel = 0.5, .nChannelMode = 0}, 0,
                           in.Frames() + 10),
              EEffectResult::Ok);
    const double dTwoPi = 6.283185307179586;
    const double dStep = (3.0 / 44100) * dTwoPi;
    double dPhase = 0.0;
    for (std::int64_t n = 0; n < in.Frames() + 10; ++n) {
        double g = ((std::sin(dPhase) * 0.5) - 0.5) * 0.5 + 1.0;
        dPhase += dStep;
        if (dPhase > dTwoPi) {
            dPhase -= dTwoPi;
        }
        for (int nCh = 0; nCh < 2; ++nCh) {
            int nSource = n < in.Frames() ? in.Sample(n, nCh) : 0;
            ASSERT_EQ(out.Sample(n, nCh), static_cast<int>(nSource * g)) << n;
        }
    }
}

// Source frame t read exactly, as every read of an effect whose reads stay within a window's
// span is: silence before the sound and past its end.
int Exact(const CSound& in, std::int64_t t, int nChannel) {
    return t < 0 || t >= in.Frames() ? 0 : in.Sample(t, nChannel);
}

int ExactAt(const CSound& in, double dPosition, int nChannel) {
    auto k = static_cast<std::int64_t>(dPosition);
    double f = dPosition - static_cast<double>(k);
    return static_cast<int>(Exact(in, k + 1, nChannel) * f + Exact(in, k, nChannel) * (1.0 - f));
}

TEST(LongSoundTest, VibratoInPartsIsBitIdentical) {
    CSound in = PatternSound(2, 44100, 16, 900000, 45);
    CSound out =
        RunEffect(in, [](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
            return ApplyVibrato(
                p, d, {.nAmplitude = 80, .dFrequency = 7.0, .nStartPhase = 30, .nChannelMode = 0},
                s, f);
        });
    const double dTwoPi = 6.283185307179586;
    const double dStep = (7.0 / 44100) * dTwoPi;
    // D = ((44100 * 80 * 0.05946) / (7 * 2 pi)) * 0.01 = 47.7, so 47.
    const double dDepth = 47.0;
    double dPhase = 30 * 0.017453292519943295 + 4.71238898038469;
    for (std::int64_t n = 0; n < in.Frames(); ++n) {
        double dPosition = std::sin(dPhase) * dDepth + static_cast<double>(n);
        dPhase += dStep;
        if (dPhase > dTwoPi) {
            dPhase -= dTwoPi;
        }
        for (int nCh = 0; nCh < 2; ++nCh) {
            ASSERT_EQ(out.Sample(n, nCh), std::clamp(ExactAt(in, dPosition, nCh), -32768, 32767))
                << n;
        }
    }
}

TEST(LongSoundTest, ChorusInPartsIsBitIdentical) {
    // Segments of 50 ms (2,205 frames) with crossfades of 20 ms (882 frames), ratio 1.3.
    CSound in = PatternSound(2, 44100, 16, 900000, 47);
    CSound out =
        RunEffect(in, [](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
            return ApplyChorus(p, d,
                               {.dRatio = 1.3,
                                .nSegmentMs = 50,
                                .nCrossfadeMs = 20,
                                .dDryGain = 1.0,
                                .dMixGain = 0.5,
                                .nChannelMode = 0},
                               s, f);
        });
    const std::int64_t SEG = 2205;
    const std::int64_t XF = 882;
    double A = 0.0;
    double B = 0.0;
    std::int64_t n = 0;
    auto Check = [&](const int aX[2]) {
        int nLeft = static_cast<int>(in.Sample(n, 0) * 1.0 + aX[0] * 0.5);
        int nRight = static_cast<int>(aX[1] * 0.5 + in.Sample(n, 1) * 1.0);
        ASSERT_EQ(out.Sample(n, 0), std::clamp(nLeft, -32768, 32767)) << n;
        ASSERT_EQ(out.Sample(n, 1), std::clamp(nRight, -32768, 32767)) << n;
    };
    while (n < in.Frames()) {
        std::int64_t llInSegment = 0;
        for (std::int64_t k = 0; k < XF && n < in.Frames(); ++k, ++n, ++llInSegment) {
            double w = (std::cos((static_cast<double>(k) / XF) * 3.141592653589793) + 1) * 0.5;
            int aX[2];
            for (int nCh = 0; nCh < 2; ++nCh) {
                aX[nCh] = static_cast<int>(ExactAt(in, A, nCh) * w + ExactAt(in, B, nCh) * (1 - w));
            }
            Check(aX);
            A += 1.3;
            B += 1.3;
        }
        for (; llInSegment < SEG && n < in.Frames(); ++llInSegment, ++n) {
            int aX[2] = {ExactAt(in, B, 0), ExactAt(in, B, 1)};
            Check(aX);
            B += 1.3;
        }
        A = B;
        B = static_cast<double>(n);
    }
}

} // namespace
} // namespace mirelo::test
