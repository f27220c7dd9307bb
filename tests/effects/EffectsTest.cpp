// The five routines on fixed inputs, with expected values worked out by hand from the
// routines' arithmetic.
#include "effects/Effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "effects/EffectRows.h"
#include "effects/EffectTestSupport.h"

namespace mirelo::test {
namespace {

CEffectRun Echo(double dFirstGain = 0.8, int nCount = 5, int nMode = 0, double dDecay = 0.6,
                int nTailMs = 0, double dDryGain = 1.0) {
    return [=](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
        return ApplyEcho(p, d,
                         {.dFirstDelayMs = 100.0,
                          .dIntervalMs = 50.0,
                          .dDryGain = dDryGain,
                          .dFirstGain = dFirstGain,
                          .dDecay = dDecay,
                          .nEchoCount = nCount,
                          .nTailMs = nTailMs,
                          .nChannelMode = nMode},
                         s, f);
    };
}
CEffectRun Vibrato(int nAmplitude = 50, double dFrequency = 3.0, int nMode = 0) {
    return [=](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
        return ApplyVibrato(p, d,
                            {.nAmplitude = nAmplitude,
                             .dFrequency = dFrequency,
                             .nStartPhase = 0,
                             .nChannelMode = nMode},
                            s, f);
    };
}
CEffectRun Chorus(double dRatio = 1.1, double dDry = 1.0, double dMix = 0.5, int nMode = 0,
                  int nSegmentMs = 100, int nCrossfadeMs = 100) {
    return [=](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
        return ApplyChorus(p, d,
                           {.dRatio = dRatio,
                            .nSegmentMs = nSegmentMs,
                            .nCrossfadeMs = nCrossfadeMs,
                            .dDryGain = dDry,
                            .dMixGain = dMix,
                            .nChannelMode = nMode},
                           s, f);
    };
}
CEffectRun Tremolo(double dFrequency = 3.0, double dLevel = 0.5, int nMode = 0) {
    return [=](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
        return ApplyTremolo(
            p, d, {.dFrequency = dFrequency, .dLevel = dLevel, .nChannelMode = nMode}, s, f);
    };
}
CEffectRun Voice(double dRatio = 1.1, int nMode = 0, int nSegmentMs = 100, int nCrossfadeMs = 100) {
    return [=](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
        return ApplyVoiceChanger(p, d,
                                 {.dRatio = dRatio,
                                  .nSegmentMs = nSegmentMs,
                                  .nCrossfadeMs = nCrossfadeMs,
                                  .nChannelMode = nMode},
                                 s, f);
    };
}

TEST(EchoTest, ImpulseAt11025HzGivesTheDocumentedTrain) {
    CSound in = MakeSound(1, 11025, 16, 4000);
    in.SetSample(0, 0, 10000);
    CSound out = RunEffect(in, Echo());
    const std::pair<int, int> aExpected[] = {{0, 10000},   {1102, 7968}, {1653, 4765},
                                             {2204, 2851}, {2755, 1679}, {3306, 976}};
    for (std::int64_t n = 0; n < in.Frames(); ++n) {
        int nWant = 0;
        for (auto [nFrame, nValue] : aExpected) {
            if (nFrame == n) {
                nWant = nValue;
            }
        }
        ASSERT_EQ(out.Sample(n, 0), nWant) << "frame " << n;
    }
}

TEST(EchoTest, DelaysAtOtherRates) {
    // The first two echoes land at D1 and D1 + D2.
    struct CCase {
        int nRate, nD1, nD2;
    };
    for (CCase c : {CCase{44100, 4410, 2205}, CCase{8000, 800, 400}}) {
        CSound in = MakeSound(1, c.nRate, 16, 8000);
        in.SetSample(0, 0, 10000);
        CSound out = RunEffect(in, Echo());
        EXPECT_EQ(out.Sample(c.nD1 - 1, 0), 0) << c.nRate;
        EXPECT_EQ(out.Sample(c.nD1, 0), 7968) << c.nRate;
        EXPECT_EQ(out.Sample(c.nD1 + c.nD2, 0), 4765) << c.nRate;
    }
}

TEST(EchoTest, CountAbove32BehavesAs32) {
    // Decay 1.0 keeps every echo at gain 204; at 8000 Hz echo j lands at 800 + 400 j.
    CSound in = MakeSound(1, 8000, 16, 14000);
    in.SetSample(0, 0, 10000);
    CSound out = RunEffect(in, Echo(0.8, 40, 0, 1.0));
    EXPECT_EQ(out.Sample(800 + 31 * 400, 0), 7968);
    EXPECT_EQ(out.Sample(800 + 32 * 400, 0), 0);
}

TEST(EchoTest, NoEchoesLeaveTheSoundUnchanged) {
    CSound in = PatternSound(2, 22050, 16, 5000, 3);
    EXPECT_EQ(RunEffect(in, Echo(0.8, 0)).data, in.data);
    EXPECT_EQ(RunEffect(in, Echo(0.8, -3)).data, in.data);
}

TEST(EchoTest, NegativeSumsShiftWithFloorDivision) {
    // A first echo gain of 1/256 makes the first echo of -1 the sum -1: -1 >> 8 is -1.
    CSound in = MakeSound(1, 8000, 16, 2000);
    in.SetSample(0, 0, -1);
    CSound out = RunEffect(in, Echo(1.0 / 256, 1));
    EXPECT_EQ(out.Sample(0, 0), -1);
    EXPECT_EQ(out.Sample(800, 0), -1);
    // -2,040,000 / 256 = -7968.75, floored.
    in.SetSample(0, 0, -10000);
    EXPECT_EQ(RunEffect(in, Echo()).Sample(800, 0), -7969);
}

TEST(EchoTest, ChannelModesOnStereo) {
    // Left impulse 10000, right 4000 at frame 0, 8000 Hz: the first echo (gain 204) at 800.
    // 204 * 10000 / 256 = 7968.75 and 204 * 4000 / 256 = 3187.5, floored.
    struct CCase {
        int nMode;
        int nLeft800, nRight800;
    };
    const CCase aCases[] = {{0, 3187, 7968}, {1, 7968, 0}, {2, 0, 3187},
                            {3, 7968, 3187}, {4, 0, 0},    {-1, 0, 0}};
    CSound in = MakeSound(2, 8000, 16, 2000);
    in.SetSample(0, 0, 10000);
    in.SetSample(0, 1, 4000);
    for (const CCase& c : aCases) {
        CSound out = RunEffect(in, Echo(0.8, 5, c.nMode));
        EXPECT_EQ(out.Sample(0, 0), 10000) << c.nMode;
        EXPECT_EQ(out.Sample(0, 1), 4000) << c.nMode;
        EXPECT_EQ(out.Sample(800, 0), c.nLeft800) << c.nMode;
        EXPECT_EQ(out.Sample(800, 1), c.nRight800) << c.nMode;
    }
}

TEST(EchoTest, MonoIgnoresTheChannelMode) {
    CSound in = MakeSound(1, 8000, 16, 2000);
    in.SetSample(0, 0, 10000);
    EXPECT_EQ(RunEffect(in, Echo(0.8, 5, 7)).Sample(800, 0), 7968);
}

TEST(EchoTest, EightBitFormats) {
    // Byte 168 is 10240 on the 16-bit scale; its first echo 204 * 10240 / 256 = 8160, stored
    // as 8160 / 256 + 128 = 159.
    for (int nChannels : {1, 2}) {
        CSound in = MakeSound(nChannels, 8000, 8, 2000);
        for (int c = 0; c < nChannels; ++c) {
            in.SetSample(0, c, 168);
        }
        CSound out = RunEffect(in, Echo());
        for (int c = 0; c < nChannels; ++c) {
            EXPECT_EQ(out.Sample(0, c), 168);
            EXPECT_EQ(out.Sample(800, c), 159);
            EXPECT_EQ(out.Sample(801, c), 128);
        }
    }
}

TEST(EchoTest, TheTailIsNeverStoredPastTheRange) {
    CSound in = MakeSound(1, 8000, 16, 1000);
    in.SetSample(999, 0, 10000);
    CSound padded = in;
    padded.data.resize(padded.data.size() + 4000, 0xee);
    // The block is larger than the sound; the echo's tail frames past the range are dropped.
    CSound out = RunEffect(padded, Echo(0.8, 5, 0, 0.6, 1000), 0, in.Frames());
    EXPECT_EQ(out.Sample(999, 0), 10000);
    for (std::size_t i = in.data.size(); i < out.data.size(); ++i) {
        ASSERT_EQ(out.data[i], 0xee) << i;
    }
}

TEST(EchoTest, ANegativeDelayEchoesAhead) {
    // A first delay of -100 ms at 8000 Hz is D1 = -800: frame i hears frame i + 800 first.
    CSound in = MakeSound(1, 8000, 16, 3000);
    in.SetSample(1000, 0, 10000);
    CEffectRun run = [](const std::string& p, std::uint8_t* d, std::int64_t s, std::int64_t f) {
        return ApplyEcho(p, d,
                         {.dFirstDelayMs = -100.0,
                          .dIntervalMs = 50.0,
                          .dDryGain = 1.0,
                          .dFirstGain = 0.8,
                          .dDecay = 0.6,
                          .nEchoCount = 1,
                          .nTailMs = 0,
                          .nChannelMode = 0},
                         s, f);
    };
    CSound out = RunEffect(in, run);
    EXPECT_EQ(out.Sample(200, 0), 7968);
    EXPECT_EQ(out.Sample(1000, 0), 10000);
    EXPECT_EQ(out.Sample(201, 0), 0);
    // Only the range is stored.
    CSound part = RunEffect(in, run, 2 * 150, 100);
    EXPECT_EQ(part.Sample(200, 0), 7968);
    EXPECT_EQ(part.Sample(1000, 0), 10000);
}

TEST(EchoTest, LargeTypedGainsSaturateInsteadOfWrapping) {
    // A gain of 100000 makes a sum far beyond 32 bits: the output saturates at the top.
    CSound in = MakeSound(1, 8000, 16, 2000);
    in.SetSample(0, 0, 30000);
    CSound out = RunEffect(in, Echo(100000.0, 32, 0, 1.0));
    EXPECT_EQ(out.Sample(800, 0), 32767);
    EXPECT_EQ(out.Sample(1200, 0), 32767);
}

TEST(ChorusTest, HugeTypedMixSaturatesWithTheSamplesSign) {
    CSound in = MakeSound(2, 8000, 16, 3000);
    for (std::int64_t n = 0; n < 3000; ++n) {
        in.SetSample(n, 0, 1000);
        in.SetSample(n, 1, -1000);
    }
    CSound out = RunEffect(in, Chorus(1.1, 1.0, 1.0e12));
    EXPECT_EQ(out.Sample(2000, 0), 32767);
    EXPECT_EQ(out.Sample(2000, 1), -32768);
}

TEST(VibratoTest, AFrequencyFarAboveTheRateEnds) {
    // The phase grows by many turns a frame; the depth is 0, so the sound stays as it was.
    CSound in = PatternSound(1, 8000, 16, 3000, 14);
    EXPECT_EQ(RunEffect(in, Vibrato(50, 1.0e300)).data, in.data);
}

TEST(TremoloTest, ConstantAt44100Hz) {
    CSound in = MakeSound(1, 44100, 16, 4000, 10000);
    CSound out = RunEffect(in, Tremolo());
    EXPECT_EQ(out.Sample(0, 0), 7500);
    EXPECT_EQ(out.Sample(3675, 0), 10000);
    CSound neg = MakeSound(1, 44100, 16, 100, -10001);
    EXPECT_EQ(RunEffect(neg, Tremolo()).Sample(0, 0), -7500);
}

// Over a loud random sound, so that many frames lie near a rounding edge: every frame is the
// tremolo's and the vibrato's arithmetic worked frame by frame with std::sin, whatever shortcut
// the routines take to it.
TEST(OscillatorTest, EveryFrameIsTheArithmeticWithTheExactSine) {
    struct CCase {
        int nRate;
        double dFrequency;
        double dLevel;
        int nAmplitude;
    };
    const CCase aCases[] = {{44100, 3.0, 0.5, 50},
                            {8000, 17.3, 1.0, 100},
                            {48000, 0.7, 0.01, 7},
                            {22050, 5.5, 0.999, 1}};
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.nRate);
        CSound in = PatternSound(1, c.nRate, 16, 120000, 77);
        CSound tremolo = RunEffect(in, Tremolo(c.dFrequency, c.dLevel));
        CSound vibrato = RunEffect(in, Vibrato(c.nAmplitude, c.dFrequency));
        const double dStep = (c.dFrequency / c.nRate) * 6.283185307179586;
        const double dDepth = static_cast<double>(
            static_cast<std::int64_t>((((static_cast<double>(c.nRate) * c.nAmplitude * 0.05946) /
                                        (c.dFrequency * 6.283185307179586)) *
                                       0.01)));
        auto At = [&](std::int64_t k) { return k < 0 || k >= in.Frames() ? 0 : in.Sample(k, 0); };
        double dPhase = 0.0;
        double dVibratoPhase = 4.71238898038469;
        for (std::int64_t n = 0; n < in.Frames(); ++n) {
            double dGain = ((std::sin(dPhase) * 0.5) - 0.5) * c.dLevel + 1.0;
            long long nTremolo = static_cast<long long>(in.Sample(n, 0) * dGain);
            ASSERT_EQ(tremolo.Sample(n, 0), std::clamp(nTremolo, -32768LL, 32767LL)) << n;
            dPhase += dStep;
            if (dPhase > 6.283185307179586) {
                dPhase -= 6.283185307179586;
            }
            double dPosition = std::sin(dVibratoPhase) * dDepth + static_cast<double>(n);
            auto k = static_cast<std::int64_t>(dPosition);
            double f = dPosition - static_cast<double>(k);
            // Near the start a position before frame 0 extrapolates, and the result saturates.
            ASSERT_EQ(
                vibrato.Sample(n, 0),
                std::clamp(static_cast<int>(At(k + 1) * f + At(k) * (1.0 - f)), -32768, 32767))
                << n;
            dVibratoPhase += dStep;
            if (dVibratoPhase > 6.283185307179586) {
                dVibratoPhase -= 6.283185307179586;
            }
        }
    }
}

// The same arithmetic on smooth sounds whose samples stay equal for runs of frames (a clipped
// sine in each channel, at different frequencies), where the interpolation falls on whole
// numbers and the shortcut to the sine must give way to it, in every format and channel mode,
// over lengths that cross the read windows.
TEST(OscillatorTest, EveryFormatAndChannelModeIsTheArithmeticWithTheExactSine) {
    struct CFormat {
        int nChannels;
        int nBits;
    };
    constexpr double kTwoPi = 6.283185307179586;
    constexpr int kRate = 44100;
    constexpr double kFrequency = 3.0;
    constexpr int kAmplitude = 60;
    const double dStep = (kFrequency / kRate) * kTwoPi;
    const double dDepth = static_cast<double>(static_cast<std::int64_t>(
        (((static_cast<double>(kRate) * kAmplitude * 0.05946) / (kFrequency * kTwoPi)) * 0.01)));
    for (const CFormat& format : {CFormat{2, 16}, CFormat{2, 8}, CFormat{1, 16}, CFormat{1, 8}}) {
        CSound in = MakeSound(format.nChannels, kRate, format.nBits, 230000);
        // On the 16-bit scale, an 8-bit sample as (byte - 128) * 256.
        auto Scaled = [&](const CSound& sound, std::int64_t n, int c) {
            const int nSample = sound.Sample(n, c);
            return format.nBits == 8 ? (nSample - 128) * 256 : nSample;
        };
        for (std::int64_t n = 0; n < in.Frames(); ++n) {
            for (int c = 0; c < format.nChannels; ++c) {
                const double dWave =
                    1.6 * std::sin(kTwoPi * (40.0 + 23.0 * c) * static_cast<double>(n) / kRate);
                const int nValue =
                    static_cast<int>(std::lround(32767 * std::clamp(dWave, -1.0, 1.0)));
                in.SetSample(n, c, format.nBits == 8 ? (nValue >> 8) + 128 : nValue);
            }
        }
        auto Stored = [&](long long llValue) {
            const int nValue = static_cast<int>(std::clamp(llValue, -32768LL, 32767LL));
            return format.nBits == 8 ? (nValue >> 8) + 128 : nValue;
        };
        for (int nMode = 0; nMode <= 4; ++nMode) {
            SCOPED_TRACE(testing::Message() << format.nChannels << " channels, " << format.nBits
                                            << " bits, mode " << nMode);
            CSound tremolo = RunEffect(in, Tremolo(kFrequency, 0.8, nMode));
            CSound vibrato = RunEffect(in, Vibrato(kAmplitude, kFrequency, nMode));
            // A mono sound takes mode 0; 3 is 0 for both.
            const int nEffective = format.nChannels == 1 || nMode == 3 ? 0 : nMode;
            double dPhase = 0.0;
            double dVibratoPhase = 4.71238898038469;
            for (std::int64_t n = 0; n < in.Frames(); ++n) {
                const double dGain = ((std::sin(dPhase) * 0.5) - 0.5) * 0.8 + 1.0;
                const double dPosition = std::sin(dVibratoPhase) * dDepth + static_cast<double>(n);
                const auto k = static_cast<std::int64_t>(dPosition);
                const double f = dPosition - static_cast<double>(k);
                for (int c = 0; c < format.nChannels; ++c) {
                    const bool bChanged = nEffective == 0 || nEffective == c + 1;
                    if (!bChanged) {
                        ASSERT_EQ(tremolo.Sample(n, c), in.Sample(n, c)) << n;
                        ASSERT_EQ(vibrato.Sample(n, c), in.Sample(n, c)) << n;
                        continue;
                    }
                    const auto llTremolo = static_cast<long long>(Scaled(in, n, c) * dGain);
                    ASSERT_EQ(tremolo.Sample(n, c), Stored(llTremolo)) << n;
                    auto At = [&](std::int64_t j) {
                        return j < 0 || j >= in.Frames() ? 0 : Scaled(in, j, c);
                    };
                    const auto llVibrato =
                        static_cast<long long>(At(k + 1) * f + At(k) * (1.0 - f));
                    ASSERT_EQ(vibrato.Sample(n, c), Stored(llVibrato)) << n << " channel " << c;
                }
                dPhase += dStep;
                if (dPhase > kTwoPi) {
                    dPhase -= kTwoPi;
                }
                dVibratoPhase += dStep;
                if (dVibratoPhase > kTwoPi) {
                    dVibratoPhase -= kTwoPi;
                }
            }
        }
    }
}

TEST(TremoloTest, LevelZeroAndFrequencyZero) {
    CSound in = PatternSound(2, 44100, 16, 3000, 5);
    EXPECT_EQ(RunEffect(in, Tremolo(3.0, 0.0)).data, in.data);
    // Frequency 0: every frame times 1 - level / 2 = 0.75.
    CSound c = MakeSound(1, 44100, 16, 3000, 10000);
    CSound out = RunEffect(c, Tremolo(0.0, 0.5));
    for (std::int64_t n = 0; n < c.Frames(); ++n) {
        ASSERT_EQ(out.Sample(n, 0), 7500) << n;
    }
}

TEST(VibratoTest, DepthAndTheFirstFrames) {
    // 44,100 Hz, amplitude 50, 3 Hz: D = 69. Frame 0 reads -69.0 (silence). Frame 68 reads
    // 68 - 69 cos(68 * 2 pi * 3 / 44100) = -0.970857..., which truncates to 0: frames 0 and 1
    // with frame 1 weighted by -0.970857; on a ramp of 100 a frame that gives -97.
    CSound in = MakeSound(1, 44100, 16, 300);
    for (std::int64_t n = 0; n < 300; ++n) {
        in.SetSample(n, 0, static_cast<int>(100 * n));
    }
    CSound out = RunEffect(in, Vibrato());
    EXPECT_EQ(out.Sample(0, 0), 0);
    EXPECT_EQ(out.Sample(68, 0), -97);
    // Amplitude 100 at 100 Hz: D = 4. Frame 5 reads 5 - 4 cos(5 * 2 pi * 100 / 44100)
    // = 1.01014...: 200 * 0.01014 + 100 * 0.98986 = 101.01.
    CSound out4 = RunEffect(in, Vibrato(100, 100.0));
    EXPECT_EQ(out4.Sample(0, 0), 0);
    EXPECT_EQ(out4.Sample(5, 0), 101);
}

TEST(VibratoTest, NoDepthLeavesTheSoundUnchanged) {
    CSound in8k = PatternSound(2, 8000, 16, 3000, 9);
    // Amplitude 100 at 100 Hz is D = 0 at 8000 Hz.
    EXPECT_EQ(RunEffect(in8k, Vibrato(100, 100.0)).data, in8k.data);
    CSound in = PatternSound(1, 44100, 8, 3000, 10);
    EXPECT_EQ(RunEffect(in, Vibrato(0, 3.0)).data, in.data);
    EXPECT_EQ(RunEffect(in, Vibrato(50, 0.0)).data, in.data);
}

TEST(ChorusTest, HeadAAtTheSecondSegment) {
    // At 44,100 Hz frame 4,410 starts the second segment with head A at 4,851.000000000011
    // and weight 1. Frames 4851 and 4852 hold -1000 and 1000: the read there is
    // -1000 + 2000 * 1.1e-11, truncated to -999 (exactly 4851.0 would give -1000).
    CSound in = MakeSound(1, 44100, 16, 6000);
    in.SetSample(4851, 0, -1000);
    in.SetSample(4852, 0, 1000);
    CSound out = RunEffect(in, Chorus(1.1, 0.0, 1.0));
    EXPECT_EQ(out.Sample(4410, 0), -999);
}

TEST(ChorusTest, NoMixLeavesTheSoundUnchanged) {
    CSound in = PatternSound(2, 22050, 16, 5000, 11);
    EXPECT_EQ(RunEffect(in, Chorus(1.7, 1.0, 0.0)).data, in.data);
    EXPECT_EQ(RunEffect(in, Chorus(0.5, 1.0, 0.0)).data, in.data);
}

TEST(VoiceChangerTest, DoubleSpeed) {
    // Ratio 2.0 on a ramp: in the first segment frame n reads 2n; frame 4,410 reads head A at
    // 8,820 with weight 1; frame 4,411 mixes 8,822 and 4,412 with w = (cos(pi / 4410) + 1) / 2
    // = 1 - 1.2687e-7: 8822 - 4410 * 1.2687e-7 = 8821.9994.
    CSound in = MakeSound(1, 44100, 16, 12000);
    for (std::int64_t n = 0; n < 12000; ++n) {
        in.SetSample(n, 0, static_cast<int>(n));
    }
    CSound out = RunEffect(in, Voice(2.0));
    EXPECT_EQ(out.Sample(0, 0), 0);
    EXPECT_EQ(out.Sample(1000, 0), 2000);
    EXPECT_EQ(out.Sample(4409, 0), 8818);
    EXPECT_EQ(out.Sample(4410, 0), 8820);
    EXPECT_EQ(out.Sample(4411, 0), 8821);
}

TEST(VoiceChangerTest, RatioOneKeepsTheSoundWithinOneUnit) {
    CSound in = PatternSound(1, 8000, 16, 6000, 12);
    CSound out = RunEffect(in, Voice(1.0));
    for (std::int64_t n = 0; n < in.Frames(); ++n) {
        ASSERT_LE(std::abs(out.Sample(n, 0) - in.Sample(n, 0)), 1) << n;
    }
}

TEST(VoiceChangerTest, OneFrameSegmentsWithoutCrossfadeKeepTheSound) {
    // Segments of one frame: every frame restarts head B at itself.
    CSound in = PatternSound(2, 8000, 16, 3000, 13);
    EXPECT_EQ(RunEffect(in, Voice(1.5, 0, 0, 0)).data, in.data);
}

TEST(EffectsTest, FailedOpenWritesNothing) {
    CTempDir dir;
    std::uint8_t aBlock[16] = {};
    std::string strMissing = dir.File("none.wav");
    EXPECT_EQ(ApplyEcho(strMissing, aBlock,
                        {.dFirstDelayMs = 100,
                         .dIntervalMs = 50,
                         .dDryGain = 1,
                         .dFirstGain = 0.8,
                         .dDecay = 0.6,
                         .nEchoCount = 5,
                         .nTailMs = 0,
                         .nChannelMode = 0},
                        0, 4),
              EEffectResult::CannotOpen);
    EXPECT_EQ(ApplyVibrato(strMissing, aBlock,
                           {.nAmplitude = 50, .dFrequency = 3, .nStartPhase = 0, .nChannelMode = 0},
                           0, 4),
              EEffectResult::CannotOpen);
    EXPECT_EQ(ApplyChorus(strMissing, aBlock,
                          {.dRatio = 1.1,
                           .nSegmentMs = 100,
                           .nCrossfadeMs = 100,
                           .dDryGain = 1,
                           .dMixGain = 0.5,
                           .nChannelMode = 0},
                          0, 4),
              EEffectResult::CannotOpen);
    EXPECT_EQ(
        ApplyTremolo(strMissing, aBlock, {.dFrequency = 3, .dLevel = 0.5, .nChannelMode = 0}, 0, 4),
        EEffectResult::CannotOpen);
    EXPECT_EQ(ApplyVoiceChanger(
                  strMissing, aBlock,
                  {.dRatio = 1.1, .nSegmentMs = 100, .nCrossfadeMs = 100, .nChannelMode = 0}, 0, 4),
              EEffectResult::CannotOpen);
    WriteFile(dir.File("bad.wav"), Bytes(100, 'x'));
    EXPECT_EQ(ApplyTremolo(dir.File("bad.wav"), aBlock,
                           {.dFrequency = 3, .dLevel = 0.5, .nChannelMode = 0}, 0, 4),
              EEffectResult::NotWave);
    for (std::uint8_t b : aBlock) {
        EXPECT_EQ(b, 0);
    }
}

// Channel modes: which channel carries the processed sound and which the source, for every
// row of the effect table with its values that change the sound.
struct CModeCase {
    std::string strEffect;
    int nMode;
    bool bLeftWet, bRightWet;
};

class ChannelModes : public ::testing::TestWithParam<CModeCase> {};

// The mode that processes both channels as the other modes process one: the echo gives mode 3
// each channel's own echoes, the others take it as mode 0.
const std::map<std::string, int> kBothChannels = {
    {"echo", 3}, {"vibrato", 0}, {"chorus", 0}, {"tremolo", 0}, {"voice", 0}};

CEffectRun EffectWithMode(const std::string& strName, int nMode) {
    const CEffectRow& row = EffectRow(strName);
    return RowRun(row, WithChannelMode(row.audible, nMode));
}

TEST_P(ChannelModes, ProcessOnlyTheirChannels) {
    const CModeCase& c = GetParam();
    CSound in = PatternSound(2, 22050, 16, 9000, 21);
    CSound both = RunEffect(in, EffectWithMode(c.strEffect, KnownFor(kBothChannels, c.strEffect)));
    CSound out = RunEffect(in, EffectWithMode(c.strEffect, c.nMode));
    int nLeftDiffers = 0;
    for (std::int64_t n = 0; n < in.Frames(); ++n) {
        ASSERT_EQ(out.Sample(n, 0), (c.bLeftWet ? both : in).Sample(n, 0)) << n;
        ASSERT_EQ(out.Sample(n, 1), (c.bRightWet ? both : in).Sample(n, 1)) << n;
        nLeftDiffers += both.Sample(n, 0) != in.Sample(n, 0);
    }
    EXPECT_GT(nLeftDiffers, 1000);
}

// Every effect in modes 1 to 3 and in modes that are none.
std::vector<CModeCase> EveryEffectInEveryMode() {
    std::vector<CModeCase> aCases;
    for (const CEffectRow& row : g_aEffects) {
        aCases.push_back({row.pszCommand, 1, true, false});
        aCases.push_back({row.pszCommand, 2, false, true});
        aCases.push_back({row.pszCommand, 3, true, true});
        for (int nNone : {4, 5, 9}) {
            aCases.push_back({row.pszCommand, nNone, false, false});
        }
    }
    return aCases;
}

INSTANTIATE_TEST_SUITE_P(EffectsTimesModes, ChannelModes,
                         ::testing::ValuesIn(EveryEffectInEveryMode()), [](const auto& paramInfo) {
                             return paramInfo.param.strEffect + "_mode" +
                                    std::to_string(paramInfo.param.nMode);
                         });

} // namespace
} // namespace mirelo::test
