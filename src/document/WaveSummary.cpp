#include "document/WaveSummary.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "effects/FrameParts.h"
#include "platform/ByteOrder.h"

namespace mirelo {

namespace {

constexpr std::uint32_t kLargeFrames = 65536;
// Below this many small blocks (a few MB) one core builds them faster than several.
constexpr std::int64_t kMinBlocksPerPart = 4096;

static_assert(CWaveSummary::kPieceAlignment % (std::uint64_t{kLargeFrames} * 4) == 0,
              "a piece holds whole large blocks of 16-bit stereo, and so of every format");
static_assert(std::endian::native == std::endian::little,
              "16-bit samples are read in place as little-endian values");

// The extremes of a whole small block of kValues interleaved values of kChannels channels:
// kLanes running extremes side by side, which the compiler turns into vector instructions,
// folded per channel at the end (kLanes is a multiple of the channel count).
template <class T, int kValues, int kChannels>
void BlockExtremes(const std::uint8_t* pBytes, int nOffset, std::int16_t* pMin,
                   std::int16_t* pMax) {
    constexpr int kLanes = 64 / sizeof(T);
    T aValues[kValues];
    std::memcpy(aValues, pBytes, sizeof aValues);
    T aMin[kLanes];
    T aMax[kLanes];
    for (int j = 0; j < kLanes; ++j) {
        aMin[j] = aValues[j];
        aMax[j] = aValues[j];
    }
    for (int i = kLanes; i < kValues; i += kLanes) {
        for (int j = 0; j < kLanes; ++j) {
            aMin[j] = aValues[i + j] < aMin[j] ? aValues[i + j] : aMin[j];
            aMax[j] = aValues[i + j] > aMax[j] ? aValues[i + j] : aMax[j];
        }
    }
    for (int c = 0; c < kChannels; ++c) {
        int nMin = aMin[c];
        int nMax = aMax[c];
        for (int j = c; j < kLanes; j += kChannels) {
            nMin = std::min<int>(nMin, aMin[j]);
            nMax = std::max<int>(nMax, aMax[j]);
        }
        pMin[c] = static_cast<std::int16_t>(nMin - nOffset);
        pMax[c] = static_cast<std::int16_t>(nMax - nOffset);
    }
}

} // namespace

void CWaveSummary::Invalidate(std::uint32_t dwFromByte) {
    const std::uint32_t nFrameBytes = m_nBits / 8 * m_nChannels;
    m_nValidFrames = nFrameBytes == 0 ? 0 : std::min(m_nValidFrames, dwFromByte / nFrameBytes);
}

void CWaveSummary::Update(const std::uint8_t* pData, std::uint32_t dwSize, unsigned nBits,
                          unsigned nChannels) {
    if (pData != m_pData || nBits != m_nBits || nChannels != m_nChannels) {
        m_pData = pData;
        m_nBits = nBits;
        m_nChannels = nChannels;
        m_nSmallFrames = nBits == 8 ? 512 : 256;
        m_nValidFrames = 0;
    }
    const std::uint32_t nFrameBytes = nBits / 8 * nChannels;
    m_nFrames = nFrameBytes == 0 || pData == nullptr ? 0 : dwSize / nFrameBytes;
    m_nValidFrames = std::min(m_nValidFrames, m_nFrames);
    Resize();
    // The block holding the first invalid frame may be partly valid: it is built again.
    BuildSmall(m_nValidFrames / m_nSmallFrames);
    BuildLarge(m_nValidFrames / kLargeFrames);
    m_nValidFrames = m_nFrames;
}

void CWaveSummary::Resize() {
    const std::size_t nSmall =
        (static_cast<std::size_t>(m_nFrames) + m_nSmallFrames - 1) / m_nSmallFrames;
    const std::size_t nLarge =
        (static_cast<std::size_t>(m_nFrames) + kLargeFrames - 1) / kLargeFrames;
    m_aSmallMin.resize(nSmall * m_nChannels);
    m_aSmallMax.resize(nSmall * m_nChannels);
    m_aLargeMin.resize(nLarge * m_nChannels);
    m_aLargeMax.resize(nLarge * m_nChannels);
}

void CWaveSummary::Prepare(const std::uint8_t* pData, std::uint32_t dwSize, unsigned nBits,
                           unsigned nChannels) {
    m_pData = pData;
    m_nBits = nBits;
    m_nChannels = nChannels;
    m_nSmallFrames = nBits == 8 ? 512 : 256;
    const std::uint32_t nFrameBytes = nBits / 8 * nChannels;
    m_nFrames = nFrameBytes == 0 || pData == nullptr ? 0 : dwSize / nFrameBytes;
    m_nValidFrames = 0;
    Resize();
}

void CWaveSummary::BuildPiece(std::uint64_t nFirst, std::uint64_t nEnd) {
    const std::uint64_t nFrameBytes = m_nBits / 8 * m_nChannels;
    if (nFrameBytes == 0) {
        return;
    }
    // A piece starts on a large block's first frame; it ends on one, or with the sound, whose
    // last partial frame belongs to no block.
    const std::uint64_t nFirstFrame = nFirst / nFrameBytes;
    const std::uint64_t nEndFrame = std::min<std::uint64_t>(nEnd / nFrameBytes, m_nFrames);
    const std::uint64_t nEndSmall =
        nEndFrame == m_nFrames ? m_aSmallMin.size() / m_nChannels : nEndFrame / m_nSmallFrames;
    BuildSmallBlocks(static_cast<std::uint32_t>(nFirstFrame / m_nSmallFrames),
                     static_cast<std::uint32_t>(nEndSmall));
    const std::size_t nEndLarge =
        nEndFrame == m_nFrames ? m_aLargeMin.size() / m_nChannels : nEndFrame / kLargeFrames;
    BuildLargeBlocks(nFirstFrame / kLargeFrames, nEndLarge);
}

void CWaveSummary::BuildSmall(std::uint32_t nFirstBlock) {
    // The blocks are independent: a long sound is built in a few parts side by side, each
    // writing its own blocks.
    const std::int64_t nBlocks =
        static_cast<std::int64_t>(m_aSmallMin.size() / std::max(m_nChannels, 1u));
    RunPartsSideBySide(SplitFrames(nFirstBlock, nBlocks, kMinBlocksPerPart),
                       [this](int, std::int64_t nFirst, std::int64_t nEnd) {
                           BuildSmallBlocks(static_cast<std::uint32_t>(nFirst),
                                            static_cast<std::uint32_t>(nEnd));
                       });
}

void CWaveSummary::BuildSmallBlocks(std::uint32_t nFirstBlock, std::uint32_t nEndBlock) {
    const std::uint32_t nFrameBytes = m_nBits / 8 * m_nChannels;
    for (std::uint32_t b = nFirstBlock; b < nEndBlock; ++b) {
        const std::uint32_t nFirst = b * m_nSmallFrames;
        const std::uint32_t nEnd = static_cast<std::uint32_t>(std::min<std::uint64_t>(
            static_cast<std::uint64_t>(nFirst) + m_nSmallFrames, m_nFrames));
        std::int16_t* pMin = &m_aSmallMin[static_cast<std::size_t>(b) * m_nChannels];
        std::int16_t* pMax = &m_aSmallMax[static_cast<std::size_t>(b) * m_nChannels];
        const std::uint8_t* pFrames = m_pData + static_cast<std::size_t>(nFirst) * nFrameBytes;
        const bool bWhole = nEnd - nFirst == m_nSmallFrames;
        if (bWhole && m_nBits == 8 && m_nChannels == 1) {
            BlockExtremes<std::uint8_t, 512, 1>(pFrames, 128, pMin, pMax);
        } else if (bWhole && m_nBits == 8) {
            BlockExtremes<std::uint8_t, 1024, 2>(pFrames, 128, pMin, pMax);
        } else if (bWhole && m_nChannels == 1) {
            BlockExtremes<std::int16_t, 256, 1>(pFrames, 0, pMin, pMax);
        } else if (bWhole) {
            BlockExtremes<std::int16_t, 512, 2>(pFrames, 0, pMin, pMax);
        } else {
            int aMin[2] = {32767, 32767};
            int aMax[2] = {-32768, -32768};
            ScanFrames(nFirst, nEnd, aMin, aMax);
            for (unsigned c = 0; c < m_nChannels; ++c) {
                pMin[c] = static_cast<std::int16_t>(aMin[c]);
                pMax[c] = static_cast<std::int16_t>(aMax[c]);
            }
        }
    }
}

void CWaveSummary::BuildLarge(std::uint32_t nFirstBlock) {
    BuildLargeBlocks(nFirstBlock, m_aLargeMin.size() / std::max(m_nChannels, 1u));
}

void CWaveSummary::BuildLargeBlocks(std::size_t nFirstBlock, std::size_t nEndBlock) {
    const std::size_t nChannels = std::max(m_nChannels, 1u);
    const std::size_t nSmall = m_aSmallMin.size() / nChannels;
    const std::size_t nPerLarge = kLargeFrames / m_nSmallFrames;
    for (std::size_t b = nFirstBlock; b < nEndBlock; ++b) {
        const std::size_t nEnd = std::min((b + 1) * nPerLarge, nSmall);
        for (std::size_t c = 0; c < nChannels; ++c) {
            std::int16_t nMin = 32767;
            std::int16_t nMax = -32768;
            for (std::size_t s = b * nPerLarge; s < nEnd; ++s) {
                nMin = std::min(nMin, m_aSmallMin[s * nChannels + c]);
                nMax = std::max(nMax, m_aSmallMax[s * nChannels + c]);
            }
            m_aLargeMin[b * nChannels + c] = nMin;
            m_aLargeMax[b * nChannels + c] = nMax;
        }
    }
}

void CWaveSummary::ScanFrames(std::uint32_t nFirst, std::uint32_t nEnd, int (&aMin)[2],
                              int (&aMax)[2]) const {
    const unsigned nSampleBytes = m_nBits / 8;
    const std::uint8_t* p = m_pData + static_cast<std::size_t>(nFirst) * nSampleBytes * m_nChannels;
    for (std::uint32_t f = nFirst; f < nEnd; ++f) {
        for (unsigned c = 0; c < m_nChannels; ++c, p += nSampleBytes) {
            const int v = DecodeSample(p, static_cast<int>(m_nBits));
            aMin[c] = std::min(aMin[c], v);
            aMax[c] = std::max(aMax[c], v);
        }
    }
}

void CWaveSummary::Extend(std::uint32_t nFirst, std::uint32_t nEnd, int (&aMin)[2],
                          int (&aMax)[2]) const {
    const std::uint32_t S = m_nSmallFrames;
    auto takeBlocks = [&](const std::vector<std::int16_t>& mins,
                          const std::vector<std::int16_t>& maxs, std::uint32_t nBlock) {
        const std::int16_t* pMin = &mins[static_cast<std::size_t>(nBlock) * m_nChannels];
        const std::int16_t* pMax = &maxs[static_cast<std::size_t>(nBlock) * m_nChannels];
        for (unsigned c = 0; c < m_nChannels; ++c) {
            aMin[c] = std::min<int>(aMin[c], pMin[c]);
            aMax[c] = std::max<int>(aMax[c], pMax[c]);
        }
    };
    // Single frames up to the first small-block boundary, small blocks up to the first large
    // one, large blocks, then small blocks and single frames towards the end.
    std::uint32_t f = nFirst;
    const std::uint32_t nHeadEnd = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(nEnd, (static_cast<std::uint64_t>(f) + S - 1) / S * S));
    ScanFrames(f, nHeadEnd, aMin, aMax);
    f = nHeadEnd;
    while (f % kLargeFrames != 0 && nEnd - f >= S) {
        takeBlocks(m_aSmallMin, m_aSmallMax, f / S);
        f += S;
    }
    while (nEnd - f >= kLargeFrames) {
        takeBlocks(m_aLargeMin, m_aLargeMax, f / kLargeFrames);
        f += kLargeFrames;
    }
    while (nEnd - f >= S) {
        takeBlocks(m_aSmallMin, m_aSmallMax, f / S);
        f += S;
    }
    ScanFrames(f, nEnd, aMin, aMax);
}

std::size_t CWaveSummary::GetMemoryBytes() const {
    return (m_aSmallMin.capacity() + m_aSmallMax.capacity() + m_aLargeMin.capacity() +
            m_aLargeMax.capacity()) *
           sizeof(std::int16_t);
}

} // namespace mirelo
