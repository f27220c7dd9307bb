// The phase walk that runs an oscillator ahead: the same bits as its additions one by one, for
// the steps of the dialogs' frequencies at the usual rates, from phases in every binade a phase
// passes through, across many wraps, and for steps that wrap at once or round ties.
#include "effects/EffectMath.h"

#include "effects/EffectLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace mirelo::test {
namespace {

double OneByOne(double dPhase, double dStep, std::int64_t llSteps) {
    for (std::int64_t i = 0; i < llSteps; ++i) {
        dPhase = WrapPhase(dPhase + dStep);
    }
    return dPhase;
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(WalkPhaseTest, EqualsTheAdditionsOneByOne) {
    const double adFrequencies[] = {3.0, 0.3, 7.5, 11.3, 100.0, 20000.0};
    const int anRates[] = {8000, 11025, 22050, 44100, 384000};
    // 3 pi / 2 (the vibrato's start), 0 (the tremolo's), a tiny phase, 2 pi itself, a negative.
    const double adStarts[] = {4.71238898038469, 0.0, 1e-300, kTwoPi, -1.0};
    for (double dFrequency : adFrequencies) {
        for (int nRate : anRates) {
            const double dStep = (dFrequency / nRate) * kTwoPi;
            for (double dStart : adStarts) {
                double dPhase = dStart;
                for (std::int64_t n = 1; n <= 150000; ++n) {
                    dPhase = WrapPhase(dPhase + dStep);
                    if (n % 4999 == 0 || n == 150000) {
                        ASSERT_TRUE(SameBits(WalkPhase(dStart, dStep, n), dPhase))
                            << dFrequency << " Hz at " << nRate << " from " << dStart << ", " << n
                            << " steps";
                    }
                }
            }
        }
    }
}

TEST(WalkPhaseTest, TiesAndDegenerateSteps) {
    // 1 + 2^-53 is a tie in [1, 2): each addition rounds to even, so the runs alternate.
    const double dTie = 0x1p-53;
    EXPECT_TRUE(SameBits(WalkPhase(1.0, dTie * 3, 1001), OneByOne(1.0, dTie * 3, 1001)));
    EXPECT_TRUE(SameBits(WalkPhase(1.0 + 0x1p-52, dTie, 7), OneByOne(1.0 + 0x1p-52, dTie, 7)));
    EXPECT_TRUE(SameBits(WalkPhase(2.0, 0.0, 1000), 2.0));
    EXPECT_TRUE(SameBits(WalkPhase(2.0, -0.001, 5000), OneByOne(2.0, -0.001, 5000)));
    EXPECT_TRUE(SameBits(WalkPhase(5.0, 7.0, 50), OneByOne(5.0, 7.0, 50)));
    EXPECT_TRUE(SameBits(WalkPhase(1.5, 0.25, 0), 1.5));
}

// The oscillators' shortcut to a sine holds its bound with a wide margin over every phase an
// oscillator passes through (every quarter turn, their ends, the wrap at 2 pi), and refuses a
// phase outside its span.
TEST(NearSineTest, StaysFarWithinItsBoundOfTheExactSine) {
    double dWorst = 0.0;
    std::uint64_t ullState = 88172645463325252ull;
    for (std::int64_t i = 0; i <= 4000000; ++i) {
        double x = 8.0 * static_cast<double>(i) / 4000000.0;
        // A random point beside each point of the grid.
        ullState ^= ullState << 13;
        ullState ^= ullState >> 7;
        ullState ^= ullState << 17;
        double y = 8.0 * static_cast<double>(ullState >> 11) / 9007199254740992.0;
        for (double d : {x, y}) {
            double dSine = 2.0;
            ASSERT_TRUE(NearSine(d, dSine)) << d;
            dWorst = std::max(dWorst, std::fabs(dSine - std::sin(d)));
        }
    }
    for (double d : {kPi / 4, kPi / 2, 3 * kPi / 4, kPi, 5 * kPi / 4, 3 * kPi / 2, 7 * kPi / 4,
                     kTwoPi, kTwoPi + 1e-9}) {
        for (double e : {std::nextafter(d, 0.0), d, std::nextafter(d, 8.0)}) {
            double dSine = 2.0;
            ASSERT_TRUE(NearSine(e, dSine)) << e;
            dWorst = std::max(dWorst, std::fabs(dSine - std::sin(e)));
        }
    }
    EXPECT_LT(dWorst, kSineBound / 10) << dWorst;
    double dSine = 0.0;
    for (double d : {-1e-300, 8.000001, 1e6, std::nan(""), HUGE_VAL}) {
        EXPECT_FALSE(NearSine(d, dSine)) << d;
    }
}

// The block form gives each phase the single form's value, and refuses a whole block for one
// phase outside the span wherever it lies in the block, the span's ends kept.
TEST(NearSineTest, BlockGivesTheSameValuesAndRefusesAnyPhaseOutside) {
    constexpr int kCount = 37;
    double adPhase[kCount];
    double adSine[kCount];
    for (int i = 0; i < kCount; ++i) {
        adPhase[i] = 8.0 * i / (kCount - 1);
    }
    ASSERT_TRUE(NearSines(adPhase, adSine, kCount));
    for (int i = 0; i < kCount; ++i) {
        double dSine = 2.0;
        ASSERT_TRUE(NearSine(adPhase[i], dSine));
        EXPECT_TRUE(SameBits(adSine[i], dSine)) << adPhase[i];
    }
    for (double dOutside : {-1e-300, -0.5, -8.5, -1e300, std::nextafter(8.0, 9.0), 8.000001, 1e6,
                            std::nan(""), -std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        for (int i : {0, 1, kCount / 2, kCount - 1}) {
            const double dKept = adPhase[i];
            adPhase[i] = dOutside;
            EXPECT_FALSE(NearSines(adPhase, adSine, kCount)) << dOutside << " at " << i;
            adPhase[i] = dKept;
        }
    }
}

} // namespace
} // namespace mirelo::test
