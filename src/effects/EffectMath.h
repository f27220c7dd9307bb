// The constants and the small steps the effect routines share, in the exact form their results
// depend on.
#pragma once

#include <cmath>

namespace mirelo {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// Brings an oscillator phase that has passed 2 pi back to at most 2 pi by whole turns. A step
// below one turn needs a single subtraction; a phase many turns beyond (a frequency above the
// sample rate) is first reduced by the remainder, so the loop stays short.
inline double WrapPhase(double dPhase) {
    if (dPhase > kTwoPi) {
        if (!std::isfinite(dPhase)) {
            return dPhase;
        }
        if (dPhase > 1024.0 * kTwoPi) {
            dPhase = std::fmod(dPhase, kTwoPi);
        }
        while (dPhase > kTwoPi) {
            dPhase -= kTwoPi;
        }
    }
    return dPhase;
}

} // namespace mirelo
