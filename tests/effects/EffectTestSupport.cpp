/*
 * Builds sounds as interleaved PCM bytes and runs effects over them. RunEffect hands an effect the
 * same samples twice, as a wave file to read and as a block to overwrite. The input sound stays
 * unchanged, so a test can compare it with the returned block.
 */
#include "effects/EffectTestSupport.h"

namespace mirelo::test {

int CSound::Sample(std::int64_t n, int c) const {
    // In 16-bit stereo, frame 3 of channel 1 starts at byte 3 * 4 + 1 * 2 = 14.
    std::size_t i = static_cast<std::size_t>(n * FrameBytes() + c * (nBits / 8));
    if (nBits == 8) {
        return data[i];
    }
    // The cast restores the sign: bytes ff ff join to 65535 and come back as -1.
    return static_cast<std::int16_t>(data[i] | (data[i + 1] << 8));
}

void CSound::SetSample(std::int64_t n, int c, int nValue) {
    std::size_t i = static_cast<std::size_t>(n * FrameBytes() + c * (nBits / 8));
    if (nBits == 8) {
        data[i] = static_cast<std::uint8_t>(nValue);
        return;
    }
    data[i] = static_cast<std::uint8_t>(nValue & 0xff);
    data[i + 1] = static_cast<std::uint8_t>((nValue >> 8) & 0xff);
}

CSound MakeSound(int nChannels, int nRate, int nBits, std::int64_t llFrames, int nFill) {
    CSound s{nChannels, nRate, nBits, {}};
    s.data.resize(static_cast<std::size_t>(llFrames * s.FrameBytes()));
    for (std::int64_t n = 0; n < llFrames; ++n) {
        for (int c = 0; c < nChannels; ++c) {
            // Silence in 8 bits is the byte 128, so a fill of 0 becomes 128 there.
            s.SetSample(n, c, nBits == 8 && nFill == 0 ? 128 : nFill);
        }
    }
    return s;
}

CSound PatternSound(int nChannels, int nRate, int nBits, std::int64_t llFrames,
                    std::uint32_t dwSeed) {
    CSound s{nChannels, nRate, nBits, {}};
    s.data = PatternBytes(static_cast<std::size_t>(llFrames * s.FrameBytes()), dwSeed);
    return s;
}

CSound RunEffect(const CSound& sound, const CEffectRun& run, std::int64_t llRangeStart,
                 std::int64_t llRangeFrames, EEffectResult* pResult) {
    CTempDir dir;
    std::string strPath = dir.File("undo.wav");
    WriteFile(strPath, PcmWave(static_cast<std::uint16_t>(sound.nChannels),
                               static_cast<std::uint32_t>(sound.nRate),
                               static_cast<std::uint16_t>(sound.nBits), sound.data));
    CSound out = sound;
    // A negative frame count also discards the caller's start.
    if (llRangeFrames < 0) {
        llRangeStart = 0;
        llRangeFrames = sound.Frames();
    }
    EEffectResult eResult = run(strPath, out.data.data(), llRangeStart, llRangeFrames);
    if (pResult != nullptr) {
        *pResult = eResult;
    }
    return out;
}

} // namespace mirelo::test
