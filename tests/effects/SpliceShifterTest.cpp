// The splice shifter's table of crossfade weights: the same doubles as the raised cosine
// evaluated frame by frame, for every frame of the crossfade, within the table and past it.
#include "effects/SpliceShifter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace mirelo::test {
namespace {

double RaisedCosine(std::int64_t k, std::int64_t llCrossfade) {
    return (std::cos((static_cast<double>(k) / static_cast<double>(llCrossfade)) *
                     3.141592653589793) +
            1.0) *
           0.5;
}

TEST(CrossfadeWeightsTest, EqualTheRaisedCosineForEveryFrame) {
    for (std::int64_t llCrossfade : {std::int64_t{1}, std::int64_t{4}, std::int64_t{4410},
                                     CCrossfadeWeights::kMaxTable + 100}) {
        CCrossfadeWeights weights(llCrossfade);
        for (std::int64_t k = 0; k < llCrossfade; ++k) {
            // Bit for bit, not within a tolerance.
            ASSERT_EQ(weights.At(k), RaisedCosine(k, llCrossfade))
                << "frame " << k << " of " << llCrossfade;
        }
    }
}

TEST(CrossfadeWeightsTest, StartWithTheOldHeadAndHalveAtTheMiddle) {
    CCrossfadeWeights weights(4);
    EXPECT_EQ(weights.At(0), 1.0);
    // cos(pi / 2) is below half an ulp of 1, so the middle weight is exactly one half.
    EXPECT_EQ(weights.At(2), 0.5);
    EXPECT_NEAR(weights.At(1), (std::sqrt(0.5) + 1.0) * 0.5, 1e-15);
    EXPECT_NEAR(weights.At(3), (1.0 - std::sqrt(0.5)) * 0.5, 1e-15);
}

} // namespace
} // namespace mirelo::test
