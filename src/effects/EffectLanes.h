// The effects' arithmetic over a block of values, in vector lanes: each operation is compiled
// for the plain x86-64 lanes and for AVX2, and the widest the processor has is picked once, when
// the program is loaded. Every lane does the scalar operations in the same order, so the results
// are the same to the bit on any processor; only their speed differs.
#pragma once

namespace mirelo {

// The near sines (EffectMath.h) of nCount phases; false, with the values of no use, when a phase
// lies outside [0, 8] (a negative zero is refused too: it takes the exact sine, which gives the
// same result).
bool NearSines(const double* pPhases, double* pSines, int nCount);

// The bounds of the vibrato's read positions (s -/+ kSineBound) * dDepth + frame for the near
// sines s of frames dFirst, dFirst + 1, ...: the lower in pLo, the higher in pHi.
void BracketPositions(const double* pSines, double dDepth, double dFirst, int nCount, double* pLo,
                      double* pHi);

// The interpolation a + d f at both ends of fractions [pLo, pHi] truncated with a margin of
// 1e-9 outward, for samples a and steps d held exactly: pValue the lower end's, pSame 1 where
// both ends give the same whole number, 0 where they differ.
void SettleBetween(const double* pA, const double* pD, const double* pLo, const double* pHi,
                   int nCount, int* pValue, int* pSame);

// The tremolo's gains ((s -/+ kSineBound) * 0.5 - 0.5) * dLevel + 1 for near sines s: the
// lower bound's in pLo, the higher's in pHi.
void TremoloGains(const double* pSines, double dLevel, int nCount, double* pLo, double* pHi);

// Each sample times its gain at both bounds, truncated (the products far inside the 32-bit
// range): true, with the samples replaced by the lower bound's products, when both bounds give
// the same for every sample; false, with the samples unchanged, when one differs. At most 256
// samples.
bool ScaleByBoth(int* pSamples, const double* pLo, const double* pHi, int nCount);

} // namespace mirelo
