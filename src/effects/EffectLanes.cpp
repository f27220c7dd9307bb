#include "effects/EffectLanes.h"

#include <bit>
#include <cstdint>

#include "effects/EffectMath.h"

namespace mirelo {

[[gnu::target_clones("avx2", "default")]] bool NearSines(const double* pPhases, double* pSines,
                                                         int nCount) {
    // The span's check on the phases' bits, in integer lanes of their own width: a double with
    // the sign bit clear orders as its bits do, so the phase lies in [0, 8] when its bits have
    // no sign and do not exceed those of 8 (a NaN's exceed them). A negative zero is refused
    // too; it takes the exact sine, which gives the same result.
    constexpr std::uint64_t kEightBits = 0x4020000000000000;
    std::uint64_t ullOutside = 0;
    for (int i = 0; i < nCount; ++i) {
        const std::uint64_t ullBits = std::bit_cast<std::uint64_t>(pPhases[i]);
        ullOutside |= (kEightBits - ullBits) | ullBits;
    }
    if ((ullOutside >> 63) != 0) {
        return false;
    }
    for (int i = 0; i < nCount; ++i) {
        pSines[i] = NearSineOf(pPhases[i]);
    }
    return true;
}

[[gnu::target_clones("avx2", "default")]] void BracketPositions(const double* pSines, double dDepth,
                                                                double dFirst, int nCount,
                                                                double* pLo, double* pHi) {
    for (int i = 0; i < nCount; ++i) {
        // Frame numbers lie below 2^53, so the sum is exact and needs no 64-bit conversion.
        const double dFrame = dFirst + static_cast<double>(i);
        const double dPos1 = (pSines[i] - kSineBound) * dDepth + dFrame;
        const double dPos2 = (pSines[i] + kSineBound) * dDepth + dFrame;
        pLo[i] = dPos1 < dPos2 ? dPos1 : dPos2;
        pHi[i] = dPos1 < dPos2 ? dPos2 : dPos1;
    }
}

[[gnu::target_clones("avx2", "default")]] void SettleBetween(const double* pA, const double* pD,
                                                             const double* pLo, const double* pHi,
                                                             int nCount, int* pValue, int* pSame) {
    constexpr double kMargin = 1e-9;
    for (int i = 0; i < nCount; ++i) {
        const double dV1 = pA[i] + pD[i] * pLo[i];
        const double dV2 = pA[i] + pD[i] * pHi[i];
        const int nLow = static_cast<int>((dV1 < dV2 ? dV1 : dV2) - kMargin);
        const int nHigh = static_cast<int>((dV1 < dV2 ? dV2 : dV1) + kMargin);
        pValue[i] = nLow;
        pSame[i] = nLow == nHigh ? 1 : 0;
    }
}

[[gnu::target_clones("avx2", "default")]] void TremoloGains(const double* pSines, double dLevel,
                                                            int nCount, double* pLo, double* pHi) {
    for (int i = 0; i < nCount; ++i) {
        pLo[i] = (((pSines[i] - kSineBound) * 0.5) - 0.5) * dLevel + 1.0;
        pHi[i] = (((pSines[i] + kSineBound) * 0.5) - 0.5) * dLevel + 1.0;
    }
}

[[gnu::target_clones("avx2", "default")]] bool ScaleByBoth(int* pSamples, const double* pLo,
                                                           const double* pHi, int nCount) {
    constexpr int kMax = 256;
    int anLow[kMax];
    int nDiffer = 0;
    for (int i = 0; i < nCount; ++i) {
        const int nLow = static_cast<int>(pSamples[i] * pLo[i]);
        const int nHigh = static_cast<int>(pSamples[i] * pHi[i]);
        nDiffer |= nLow ^ nHigh;
        anLow[i] = nLow;
    }
    if (nDiffer != 0) {
        return false;
    }
    for (int i = 0; i < nCount; ++i) {
        pSamples[i] = anLow[i];
    }
    return true;
}

} // namespace mirelo
