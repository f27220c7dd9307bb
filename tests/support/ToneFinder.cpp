#include "support/ToneFinder.h"

#include <cmath>

namespace mirelo::test {

CTone FindTone(const std::vector<double>& samples, double dRate) {
    CTone tone;
    // 10 ms blocks whose RMS is above a tenth of full scale belong to the tone.
    std::size_t nBlock = static_cast<std::size_t>(dRate / 100);
    std::size_t nFirst = samples.size();
    std::size_t nLast = 0;
    std::size_t nLoudBlocks = 0;
    for (std::size_t b = 0; nBlock > 0 && b + nBlock <= samples.size(); b += nBlock) {
        double dSum = 0;
        for (std::size_t i = b; i < b + nBlock; ++i) {
            dSum += samples[i] * samples[i];
        }
        if (std::sqrt(dSum / static_cast<double>(nBlock)) > 0.1) {
            ++nLoudBlocks;
            nFirst = std::min(nFirst, b);
            nLast = b + nBlock;
        }
    }
    if (nLoudBlocks == 0) {
        return tone;
    }
    tone.dSeconds = static_cast<double>(nLoudBlocks * nBlock) / dRate;
    // Rising crossings through zero, with a little hysteresis against noise.
    std::size_t nCrossings = 0;
    std::size_t nFirstCrossing = 0;
    std::size_t nLastCrossing = 0;
    bool bBelow = false;
    for (std::size_t i = nFirst; i < nLast; ++i) {
        tone.dPeak = std::max(tone.dPeak, std::fabs(samples[i]));
        if (samples[i] < -0.02) {
            bBelow = true;
        } else if (bBelow && samples[i] > 0.02) {
            bBelow = false;
            if (nCrossings == 0) {
                nFirstCrossing = i;
            }
            nLastCrossing = i;
            ++nCrossings;
        }
    }
    if (nCrossings > 1) {
        tone.dHertz = static_cast<double>(nCrossings - 1) * dRate /
                      static_cast<double>(nLastCrossing - nFirstCrossing);
    }
    return tone;
}

std::vector<double> Channel(const std::uint8_t* pBytes, std::size_t nBytes, unsigned nBits,
                            unsigned nChannels, unsigned nChannel) {
    std::vector<double> out;
    std::size_t nSampleBytes = nBits / 8;
    std::size_t nFrame = nSampleBytes * nChannels;
    for (std::size_t f = 0; f + nFrame <= nBytes; f += nFrame) {
        const std::uint8_t* p = pBytes + f + nChannel * nSampleBytes;
        if (nBits == 8) {
            out.push_back((p[0] - 128) / 128.0);
        } else {
            out.push_back(static_cast<std::int16_t>(p[0] | (p[1] << 8)) / 32768.0);
        }
    }
    return out;
}

} // namespace mirelo::test
