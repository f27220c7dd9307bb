// The constants and the small steps the effect routines share, in the exact form their results
// depend on.
#pragma once

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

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

// The phase after llSteps steps of phase = WrapPhase(phase + dStep), the same to the bit, in far
// fewer operations. While a positive phase stays within one binade [2^e, 2^(e+1)) and at most
// 2 pi, every addition of a positive step rounds to the same whole number of the binade's units,
// so a run of them is one integer sum; a step that leaves the binade, wraps, or rounds a tie
// (whose result depends on the last bit) is done as it is written.
inline double WalkPhase(double dPhase, double dStep, std::int64_t llSteps) {
    constexpr std::int64_t kTop = (std::int64_t{1} << 53) - 2;
    while (llSteps > 0) {
        std::int64_t llRun = 0;
        std::int64_t llUnits = 0;
        std::int64_t llStepUnits = 0;
        int nExp = 0;
        if (dPhase >= DBL_MIN && dPhase <= kTwoPi && dStep > 0.0 && std::isfinite(dStep)) {
            nExp = std::ilogb(dPhase) - 52;
            const double dUnitsOfStep = std::ldexp(dStep, -nExp);
            const double dFloor = std::floor(dUnitsOfStep);
            const double dFraction = dUnitsOfStep - dFloor;
            if (dUnitsOfStep < 0x1p52 && dFraction != 0.5) {
                llStepUnits = static_cast<std::int64_t>(dFloor) + (dFraction > 0.5 ? 1 : 0);
                llUnits = static_cast<std::int64_t>(std::ldexp(dPhase, -nExp));
                const double dWrapUnits = std::ldexp(kTwoPi, -nExp);
                const std::int64_t llLimit = dWrapUnits < static_cast<double>(kTop)
                                                 ? static_cast<std::int64_t>(std::floor(dWrapUnits))
                                                 : kTop;
                if (llStepUnits > 0 && llLimit > llUnits) {
                    llRun = std::min(llSteps, (llLimit - llUnits) / llStepUnits);
                }
            }
        }
        if (llRun > 0) {
            dPhase = std::ldexp(static_cast<double>(llUnits + llRun * llStepUnits), nExp);
            llSteps -= llRun;
        } else {
            dPhase = WrapPhase(dPhase + dStep);
            --llSteps;
        }
    }
    return dPhase;
}

// Within kSineBound of std::sin for a phase of the oscillators, 0 <= x <= 8, in far fewer
// operations: the argument reduced by quarter turns (pi / 2 in two parts, so the reduction is
// exact to about 1e-26) and Taylor polynomials on [-pi / 4, pi / 4], whose truncation stays
// below 1e-11 and rounding below 1e-15. An oscillator takes a frame's result from it when both
// ends of the bound give the same result, which the exact sine then gives too, and calls
// std::sin only for the rare frames where they differ. NearSineOf has no branch, so that a
// block of phases runs in vector lanes (NearSines, EffectLanes.h).
constexpr double kSineBound = 1e-10;

inline double NearSineOf(double x) {
    constexpr double kTwoOverPi = 0.63661977236758134308;
    // pi / 2 in a part of 33 bits, whose multiples by a small quarter are exact, and the rest.
    constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
    constexpr double kHalfPiLow = 6.07710050650619224932e-11;
    // Adding 2^52 rounds the quarter turns to the nearest whole number and leaves it in the
    // sum's last bits: the quadrant needs no conversion to an integer, so a block of phases
    // runs in vector lanes of one width.
    constexpr double kRound = 0x1p52;
    const double dSum = x * kTwoOverPi + kRound;
    const double dQuarter = dSum - kRound;
    const std::uint64_t ullQuarter = std::bit_cast<std::uint64_t>(dSum);
    const double r = (x - dQuarter * kHalfPiHigh) - dQuarter * kHalfPiLow;
    const double dR2 = r * r;
    const double dSin =
        r * (1.0 +
             dR2 * (-1.0 / 6 +
                    dR2 * (1.0 / 120 +
                           dR2 * (-1.0 / 5040 + dR2 * (1.0 / 362880 + dR2 * (-1.0 / 39916800))))));
    const double dCos =
        1.0 + dR2 * (-0.5 + dR2 * (1.0 / 24 +
                                   dR2 * (-1.0 / 720 +
                                          dR2 * (1.0 / 40320 + dR2 * (-1.0 / 3628800 +
                                                                      dR2 * (1.0 / 479001600))))));
    // The cosine in an odd quadrant, the sign turned in the third and fourth, by masks.
    const std::uint64_t ullOdd = 0 - (ullQuarter & 1);
    const std::uint64_t ullValue = (std::bit_cast<std::uint64_t>(dSin) & ~ullOdd) |
                                   (std::bit_cast<std::uint64_t>(dCos) & ullOdd);
    return std::bit_cast<double>(ullValue ^ ((ullQuarter & 2) << 62));
}

inline bool NearSine(double x, double& dSine) {
    if (!(x >= 0.0 && x <= 8.0)) {
        return false;
    }
    dSine = NearSineOf(x);
    return true;
}

} // namespace mirelo
