// A min/max summary of a sound, per channel, at two block sizes, so that the overview can find
// the exact extremes of a column without visiting every frame of it: a column's extremes come
// from the whole blocks it covers and the single frames at its two ends.
//
// Small blocks hold 256 frames of a 16-bit sound and 512 of an 8-bit one (each 512 bytes a
// channel), large blocks 65,536 frames; the summary takes 4 bytes per small block and channel,
// under 0.8 % of the sound. Values are samples (an 8-bit byte less 128).
//
// Rules of use: Update before reading, with the sound as it is now; Invalidate when the sound
// changed, from the first byte that changed (everything when unknown). Update builds only the
// blocks from the first invalid one on (a long stretch in up to three parts side by side); a
// new block address or format starts afresh. Blocks beyond the end of a shorter sound are
// dropped.
//
// A sound that arrives in pieces is summarised as they come: Prepare sizes the summary for
// the whole sound, BuildPiece (on any thread; pieces of different threads hold different
// blocks) builds the blocks of one piece, and Extend may read the blocks of the pieces built
// (once the caller knows they are) while others are still being built; Update must wait
// until MarkComplete, which the caller calls once every piece is built.
#pragma once

#include <cstdint>
#include <vector>

namespace mirelo {

class CWaveSummary {
public:
    // The bytes before dwFromByte are unchanged; the rest must be read again.
    void Invalidate(std::uint32_t dwFromByte = 0);
    void Update(const std::uint8_t* pData, std::uint32_t dwSize, unsigned uBits,
                unsigned nChannels);
    void Prepare(const std::uint8_t* pData, std::uint32_t dwSize, unsigned uBits,
                 unsigned nChannels);
    // Bytes [nFirst, nEnd) of the sound: nFirst a multiple of kPieceAlignment, nEnd too or the
    // end of the sound.
    void BuildPiece(std::uint64_t ullFirst, std::uint64_t ullEnd);
    void MarkComplete() { m_dwValidFrames = m_dwFrames; }
    // What a piece's first byte is a multiple of: the bytes of a large block of any format.
    static constexpr std::uint64_t kPieceAlignment = std::uint64_t{65536} * 4;
    // Lowers aMin and raises aMax of each channel to the extremes of frames [nFirst, nEnd),
    // which must lie within the sound of the last Update.
    void Extend(std::uint32_t dwFirst, std::uint32_t dwEnd, int (&aMin)[2], int (&aMax)[2]) const;
    // What the summary holds, in bytes.
    std::size_t GetMemoryBytes() const;

private:
    void BuildSmall(std::uint32_t dwFirstBlock);
    void BuildSmallBlocks(std::uint32_t dwFirstBlock, std::uint32_t dwEndBlock);
    void BuildLarge(std::uint32_t dwFirstBlock);
    void BuildLargeBlocks(std::size_t iFirstBlock, std::size_t iEndBlock);
    void Resize();
    void ScanFrames(std::uint32_t dwFirst, std::uint32_t dwEnd, int (&aMin)[2],
                    int (&aMax)[2]) const;

    const std::uint8_t* m_pData = nullptr;
    std::uint32_t m_dwFrames = 0;
    unsigned m_uBits = 0;
    unsigned m_uChannels = 0;
    std::uint32_t m_dwSmallFrames = 256;
    // The frames whose blocks are up to date.
    std::uint32_t m_dwValidFrames = 0;
    // Per block, one entry per channel: block * channels + channel.
    std::vector<std::int16_t> m_aSmallMin;
    std::vector<std::int16_t> m_aSmallMax;
    std::vector<std::int16_t> m_aLargeMin;
    std::vector<std::int16_t> m_aLargeMax;
};

} // namespace mirelo
