/*
 * Keeps the lowest and highest sample of each channel for small blocks of 256 or 512 frames and
 * for large blocks of 65536, so that the extremes of a long stretch come from few lookups. Samples
 * are scanned into small blocks, large blocks are folded from the small ones, and Extend joins
 * both with single frames at the ends of a range. The arrays are filled in one of two ways: Update
 * rebuilds from the first invalid frame on, or Prepare sizes them once and BuildPiece fills
 * separate parts, which several threads may do at once.
 */
#include "document/WaveSummary.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "effects/FrameParts.h"
#include "platform/ByteOrder.h"

namespace mirelo {

namespace {

// A whole number of small blocks of either size, 256 of 256 frames or 128 of 512, which the
// folding and the stepping in Extend rely on.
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
    // 64 lanes for 8-bit values, 32 for 16-bit. kValues must be a multiple of it, since the loop
    // below takes whole rows: 256 mono 16-bit values make 8 rows.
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
    // Lane j holds values of channel j % kChannels, so in stereo the even lanes fold into channel
    // 0 and the odd ones into channel 1.
    for (int c = 0; c < kChannels; ++c) {
        int nMin = aMin[c];
        int nMax = aMax[c];
        for (int j = c; j < kLanes; j += kChannels) {
            nMin = std::min<int>(nMin, aMin[j]);
            nMax = std::max<int>(nMax, aMax[j]);
        }
        // An offset of 128 centres unsigned 8-bit samples on 0: 0 becomes -128 and 255 becomes
        // 127.
        pMin[c] = static_cast<std::int16_t>(nMin - nOffset);
        pMax[c] = static_cast<std::int16_t>(nMax - nOffset);
    }
}

} // namespace

void CWaveSummary::Invalidate(std::uint32_t dwFromByte) {
    const std::uint32_t dwFrameBytes = m_uBits / 8 * m_uChannels;
    // Only lowers the count, and rounds down so that a frame touched in part counts as invalid:
    // for 16-bit stereo, byte 4098 leaves frames 0 to 1023 valid. The blocks themselves are
    // rebuilt at the next Update.
    m_dwValidFrames = dwFrameBytes == 0 ? 0 : std::min(m_dwValidFrames, dwFromByte / dwFrameBytes);
}

// Sees by itself a new address, format or length, but not samples changed in place: those need
// Invalidate first, or their blocks keep the old extremes.
void CWaveSummary::Update(const std::uint8_t* pData, std::uint32_t dwSize, unsigned uBits,
                          unsigned nChannels) {
    if (pData != m_pData || uBits != m_uBits || nChannels != m_uChannels) {
        m_pData = pData;
        m_uBits = uBits;
        m_uChannels = nChannels;
        m_dwSmallFrames = uBits == 8 ? 512 : 256;
        m_dwValidFrames = 0;
    }
    const std::uint32_t dwFrameBytes = uBits / 8 * nChannels;
    m_dwFrames = dwFrameBytes == 0 || pData == nullptr ? 0 : dwSize / dwFrameBytes;
    m_dwValidFrames = std::min(m_dwValidFrames, m_dwFrames);
    Resize();
    // The block holding the first invalid frame may be partly valid: it is built again.
    BuildSmall(m_dwValidFrames / m_dwSmallFrames);
    // Has to follow the small blocks, whose entries it reads.
    BuildLarge(m_dwValidFrames / kLargeFrames);
    m_dwValidFrames = m_dwFrames;
}

void CWaveSummary::Resize() {
    // Rounded up, so a partial last block has an entry too: 1000 frames in blocks of 256 make 4.
    // Entries that remain keep their values, which Update relies on for the blocks it does not
    // rebuild.
    const std::size_t iSmall =
        (static_cast<std::size_t>(m_dwFrames) + m_dwSmallFrames - 1) / m_dwSmallFrames;
    const std::size_t iLarge =
        (static_cast<std::size_t>(m_dwFrames) + kLargeFrames - 1) / kLargeFrames;
    m_aSmallMin.resize(iSmall * m_uChannels);
    m_aSmallMax.resize(iSmall * m_uChannels);
    m_aLargeMin.resize(iLarge * m_uChannels);
    m_aLargeMax.resize(iLarge * m_uChannels);
}

// Gives the arrays their final size before any BuildPiece, which then only writes existing
// entries; a resize while pieces are being built could move the arrays under another thread. No
// sample is read here.
void CWaveSummary::Prepare(const std::uint8_t* pData, std::uint32_t dwSize, unsigned uBits,
                           unsigned nChannels) {
    m_pData = pData;
    m_uBits = uBits;
    m_uChannels = nChannels;
    m_dwSmallFrames = uBits == 8 ? 512 : 256;
    const std::uint32_t dwFrameBytes = uBits / 8 * nChannels;
    m_dwFrames = dwFrameBytes == 0 || pData == nullptr ? 0 : dwSize / dwFrameBytes;
    m_dwValidFrames = 0;
    Resize();
}

// Pieces can be built side by side because each writes only its own blocks. A piece of 8 MiB of
// 16-bit stereo holds 2097152 frames: 8192 small blocks and 32 large ones.
void CWaveSummary::BuildPiece(std::uint64_t ullFirst, std::uint64_t ullEnd) {
    const std::uint64_t ullFrameBytes = m_uBits / 8 * m_uChannels;
    if (ullFrameBytes == 0) {
        return;
    }
    // A piece starts on a large block's first frame; it ends on one, or with the sound, whose
    // last partial frame belongs to no block.
    const std::uint64_t ullFirstFrame = ullFirst / ullFrameBytes;
    const std::uint64_t ullEndFrame = std::min<std::uint64_t>(ullEnd / ullFrameBytes, m_dwFrames);
    // At the end of the sound the array's own count is taken, as dividing would drop a partial
    // last block: 1000 / 256 is 3, yet there are 4 blocks.
    const std::uint64_t ullEndSmall = ullEndFrame == m_dwFrames ? m_aSmallMin.size() / m_uChannels
                                                                : ullEndFrame / m_dwSmallFrames;
    BuildSmallBlocks(static_cast<std::uint32_t>(ullFirstFrame / m_dwSmallFrames),
                     static_cast<std::uint32_t>(ullEndSmall));
    const std::size_t iEndLarge =
        ullEndFrame == m_dwFrames ? m_aLargeMin.size() / m_uChannels : ullEndFrame / kLargeFrames;
    BuildLargeBlocks(ullFirstFrame / kLargeFrames, iEndLarge);
}

void CWaveSummary::BuildSmall(std::uint32_t dwFirstBlock) {
    // The blocks are independent: a long sound is built in a few parts side by side, each
    // writing its own blocks.
    const std::int64_t llBlocks =
        static_cast<std::int64_t>(m_aSmallMin.size() / std::max(m_uChannels, 1u));
    RunPartsSideBySide(SplitFrames(dwFirstBlock, llBlocks, kMinBlocksPerPart),
                       [this](int, std::int64_t llFirst, std::int64_t llEnd) {
                           BuildSmallBlocks(static_cast<std::uint32_t>(llFirst),
                                            static_cast<std::uint32_t>(llEnd));
                       });
}

void CWaveSummary::BuildSmallBlocks(std::uint32_t dwFirstBlock, std::uint32_t dwEndBlock) {
    const std::uint32_t dwFrameBytes = m_uBits / 8 * m_uChannels;
    for (std::uint32_t b = dwFirstBlock; b < dwEndBlock; ++b) {
        const std::uint32_t dwFirst = b * m_dwSmallFrames;
        const std::uint32_t dwEnd = static_cast<std::uint32_t>(std::min<std::uint64_t>(
            static_cast<std::uint64_t>(dwFirst) + m_dwSmallFrames, m_dwFrames));
        std::int16_t* pMin = &m_aSmallMin[static_cast<std::size_t>(b) * m_uChannels];
        std::int16_t* pMax = &m_aSmallMax[static_cast<std::size_t>(b) * m_uChannels];
        const std::uint8_t* pFrames = m_pData + static_cast<std::size_t>(dwFirst) * dwFrameBytes;
        const bool bWhole = dwEnd - dwFirst == m_dwSmallFrames;
        if (bWhole && m_uBits == 8 && m_uChannels == 1) {
            BlockExtremes<std::uint8_t, 512, 1>(pFrames, 128, pMin, pMax);
        } else if (bWhole && m_uBits == 8) {
            BlockExtremes<std::uint8_t, 1024, 2>(pFrames, 128, pMin, pMax);
        } else if (bWhole && m_uChannels == 1) {
            BlockExtremes<std::int16_t, 256, 1>(pFrames, 0, pMin, pMax);
        } else if (bWhole) {
            BlockExtremes<std::int16_t, 512, 2>(pFrames, 0, pMin, pMax);
        } else {
            int aMin[2] = {32767, 32767};
            int aMax[2] = {-32768, -32768};
            ScanFrames(dwFirst, dwEnd, aMin, aMax);
            for (unsigned c = 0; c < m_uChannels; ++c) {
                pMin[c] = static_cast<std::int16_t>(aMin[c]);
                pMax[c] = static_cast<std::int16_t>(aMax[c]);
            }
        }
    }
}

void CWaveSummary::BuildLarge(std::uint32_t dwFirstBlock) {
    BuildLargeBlocks(dwFirstBlock, m_aLargeMin.size() / std::max(m_uChannels, 1u));
}

void CWaveSummary::BuildLargeBlocks(std::size_t iFirstBlock, std::size_t iEndBlock) {
    const std::size_t nChannels = std::max(m_uChannels, 1u);
    const std::size_t iSmall = m_aSmallMin.size() / nChannels;
    const std::size_t iPerLarge = kLargeFrames / m_dwSmallFrames;
    for (std::size_t b = iFirstBlock; b < iEndBlock; ++b) {
        // The last large block may hold fewer: 70000 frames of 16-bit sound make 274 small blocks,
        // so large block 1 folds 256 to 273.
        const std::size_t iEnd = std::min((b + 1) * iPerLarge, iSmall);
        for (std::size_t c = 0; c < nChannels; ++c) {
            std::int16_t sMin = 32767;
            std::int16_t sMax = -32768;
            for (std::size_t s = b * iPerLarge; s < iEnd; ++s) {
                sMin = std::min(sMin, m_aSmallMin[s * nChannels + c]);
                sMax = std::max(sMax, m_aSmallMax[s * nChannels + c]);
            }
            m_aLargeMin[b * nChannels + c] = sMin;
            m_aLargeMax[b * nChannels + c] = sMax;
        }
    }
}

// Widens the extremes it is given and does not reset them, so successive scans add up; an empty
// range leaves them alone.
void CWaveSummary::ScanFrames(std::uint32_t dwFirst, std::uint32_t dwEnd, int (&aMin)[2],
                              int (&aMax)[2]) const {
    const unsigned uSampleBytes = m_uBits / 8;
    const std::uint8_t* p =
        m_pData + static_cast<std::size_t>(dwFirst) * uSampleBytes * m_uChannels;
    for (std::uint32_t f = dwFirst; f < dwEnd; ++f) {
        for (unsigned c = 0; c < m_uChannels; ++c, p += uSampleBytes) {
            const int v = DecodeSample(p, static_cast<int>(m_uBits));
            aMin[c] = std::min(aMin[c], v);
            aMax[c] = std::max(aMax[c], v);
        }
    }
}

// The caller sets aMin and aMax to start values; this only widens them. The frames must be
// summarised already, as block entries are taken without looking at the samples. For 16-bit sound,
// 100 to 70000 takes frames 100 to 255, small blocks 1 to 255, no large block, 17 small blocks up
// to frame 69888, and the last 112 frames.
void CWaveSummary::Extend(std::uint32_t dwFirst, std::uint32_t dwEnd, int (&aMin)[2],
                          int (&aMax)[2]) const {
    const std::uint32_t S = m_dwSmallFrames;
    auto takeBlocks = [&](const std::vector<std::int16_t>& aMins,
                          const std::vector<std::int16_t>& aMaxs, std::uint32_t dwBlock) {
        const std::int16_t* pMin = &aMins[static_cast<std::size_t>(dwBlock) * m_uChannels];
        const std::int16_t* pMax = &aMaxs[static_cast<std::size_t>(dwBlock) * m_uChannels];
        for (unsigned c = 0; c < m_uChannels; ++c) {
            aMin[c] = std::min<int>(aMin[c], pMin[c]);
            aMax[c] = std::max<int>(aMax[c], pMax[c]);
        }
    };
    // Single frames up to the first small-block boundary, small blocks up to the first large
    // one, large blocks, then small blocks and single frames towards the end.
    std::uint32_t f = dwFirst;
    // A range inside one small block ends here: 10 to 20 gives 20, and the loops below find
    // nothing left.
    const std::uint32_t dwHeadEnd = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(dwEnd, (static_cast<std::uint64_t>(f) + S - 1) / S * S));
    ScanFrames(f, dwHeadEnd, aMin, aMax);
    f = dwHeadEnd;
    while (f % kLargeFrames != 0 && dwEnd - f >= S) {
        takeBlocks(m_aSmallMin, m_aSmallMax, f / S);
        f += S;
    }
    while (dwEnd - f >= kLargeFrames) {
        takeBlocks(m_aLargeMin, m_aLargeMax, f / kLargeFrames);
        f += kLargeFrames;
    }
    while (dwEnd - f >= S) {
        takeBlocks(m_aSmallMin, m_aSmallMax, f / S);
        f += S;
    }
    ScanFrames(f, dwEnd, aMin, aMax);
}

// Counts capacity rather than size, since shrinking a vector with resize keeps its memory.
std::size_t CWaveSummary::GetMemoryBytes() const {
    return (m_aSmallMin.capacity() + m_aSmallMax.capacity() + m_aLargeMin.capacity() +
            m_aLargeMax.capacity()) *
           sizeof(std::int16_t);
}

} // namespace mirelo
