// The phase walk that runs an oscillator ahead: the same bits as its additions one by one, for
// the steps of the dialogs' frequencies at the usual rates, from phases in every binade a phase
// passes through, across many wraps, and for steps that wrap at once or round ties.
#include "effects/EffectMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace mirelo::test {
namespace {

double OneByOne(double dPhase, double dStep, std::int64_t nSteps) {
    for (std::int64_t i = 0; i < nSteps; ++i) {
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

} // namespace
} // namespace mirelo::test
