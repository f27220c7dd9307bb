/*
 * Measures a tone in two passes: the first finds the loud blocks and the span from the first to
 * the last of them, the second walks that span for the peak and the rising zero crossings. Channel
 * prepares the input by picking one channel out of interleaved PCM bytes. Without a loud block the
 * result stays all zeros.
 */
#include "support/ToneFinder.h"

#include <cmath>

namespace mirelo::test {

CTone FindTone(const std::vector<double>& aSamples, double dRate) {
    CTone tone;
    // 10 ms blocks whose RMS is above a tenth of full scale belong to the tone.
    std::size_t iBlock = static_cast<std::size_t>(dRate / 100);
    std::size_t iFirst = aSamples.size();
    std::size_t iLast = 0;
    std::size_t iLoudBlocks = 0;
    // A rate below 100 gives an empty block, with which the loop would never advance. A remainder
    // shorter than a block is not looked at.
    for (std::size_t b = 0; iBlock > 0 && b + iBlock <= aSamples.size(); b += iBlock) {
        double dSum = 0;
        for (std::size_t i = b; i < b + iBlock; ++i) {
            dSum += aSamples[i] * aSamples[i];
        }
        if (std::sqrt(dSum / static_cast<double>(iBlock)) > 0.1) {
            ++iLoudBlocks;
            iFirst = std::min(iFirst, b);
            iLast = b + iBlock;
        }
    }
    if (iLoudBlocks == 0) {
        return tone;
    }
    // Quiet blocks between loud ones do not count: 50 loud blocks of 441 samples at 44100 Hz give
    // 0.5 seconds.
    tone.dSeconds = static_cast<double>(iLoudBlocks * iBlock) / dRate;
    // Rising crossings through zero, with a little hysteresis against noise.
    std::size_t iCrossings = 0;
    std::size_t iFirstCrossing = 0;
    std::size_t iLastCrossing = 0;
    bool bBelow = false;
    for (std::size_t i = iFirst; i < iLast; ++i) {
        tone.dPeak = std::max(tone.dPeak, std::fabs(aSamples[i]));
        if (aSamples[i] < -0.02) {
            bBelow = true;
        } else if (bBelow && aSamples[i] > 0.02) {
            bBelow = false;
            if (iCrossings == 0) {
                iFirstCrossing = i;
            }
            iLastCrossing = i;
            ++iCrossings;
        }
    }
    if (iCrossings > 1) {
        // The crossings enclose one period fewer than their number: 441 crossings spread over
        // 44100 samples at 44100 Hz give 440 Hz.
        tone.dHertz = static_cast<double>(iCrossings - 1) * dRate /
                      static_cast<double>(iLastCrossing - iFirstCrossing);
    }
    return tone;
}

std::vector<double> Channel(const std::uint8_t* pBytes, std::size_t iBytes, unsigned uBits,
                            unsigned nChannels, unsigned uChannel) {
    std::vector<double> aOut;
    std::size_t iSampleBytes = uBits / 8;
    std::size_t iFrame = iSampleBytes * nChannels;
    for (std::size_t f = 0; f + iFrame <= iBytes; f += iFrame) {
        const std::uint8_t* p = pBytes + f + uChannel * iSampleBytes;
        // 8-bit samples are centred on 128, so 0 becomes -1 and 128 becomes 0.
        if (uBits == 8) {
            aOut.push_back((p[0] - 128) / 128.0);
        } else {
            aOut.push_back(static_cast<std::int16_t>(p[0] | (p[1] << 8)) / 32768.0);
        }
    }
    return aOut;
}

} // namespace mirelo::test
