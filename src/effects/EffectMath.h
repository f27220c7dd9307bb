// The constants and the small steps the effect routines share, in the exact form their results
// depend on.
#pragma once

#include <algorithm>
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

// The phase after nSteps steps of phase = WrapPhase(phase + dStep), the same to the bit, in far
// fewer operations. While a positive phase stays within one binade [2^e, 2^(e+1)) and at most
// 2 pi, every addition of a positive step rounds to the same whole number of the binade's units,
// so a run of them is one integer sum; a step that leaves the binade, wraps, or rounds a tie
// (whose result depends on the last bit) is done as it is written.
inline double WalkPhase(double dPhase, double dStep, std::int64_t nSteps) {
    constexpr std::int64_t kTop = (std::int64_t{1} << 53) - 2;
    while (nSteps > 0) {
        std::int64_t nRun = 0;
        std::int64_t nUnits = 0;
        std::int64_t nStepUnits = 0;
        int nExp = 0;
        if (dPhase >= DBL_MIN && dPhase <= kTwoPi && dStep > 0.0 && std::isfinite(dStep)) {
            nExp = std::ilogb(dPhase) - 52;
            const double dUnitsOfStep = std::ldexp(dStep, -nExp);
            const double dFloor = std::floor(dUnitsOfStep);
            const double dFraction = dUnitsOfStep - dFloor;
            if (dUnitsOfStep < 0x1p52 && dFraction != 0.5) {
                nStepUnits = static_cast<std::int64_t>(dFloor) + (dFraction > 0.5 ? 1 : 0);
                nUnits = static_cast<std::int64_t>(std::ldexp(dPhase, -nExp));
                const double dWrapUnits = std::ldexp(kTwoPi, -nExp);
                const std::int64_t nLimit = dWrapUnits < static_cast<double>(kTop)
                                                ? static_cast<std::int64_t>(std::floor(dWrapUnits))
                                                : kTop;
                if (nStepUnits > 0 && nLimit > nUnits) {
                    nRun = std::min(nSteps, (nLimit - nUnits) / nStepUnits);
                }
            }
        }
        if (nRun > 0) {
            dPhase = std::ldexp(static_cast<double>(nUnits + nRun * nStepUnits), nExp);
            nSteps -= nRun;
        } else {
            dPhase = WrapPhase(dPhase + dStep);
            --nSteps;
        }
    }
    return dPhase;
}

} // namespace mirelo
