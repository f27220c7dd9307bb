// The PCM format record: the 16-byte body of a WAVE "fmt " chunk (format tag, channels, sample
// rate, average bytes per second, block alignment, bits per sample), plus the extra-format size
// a device needs. Documents keep it as read from a file, the wave devices open with it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mirelo {

struct PCMWAVEFORMAT {
    std::uint16_t wFormatTag = 0;
    std::uint16_t nChannels = 0;
    std::uint32_t nSamplesPerSec = 0;
    std::uint32_t nAvgBytesPerSec = 0;
    std::uint16_t nBlockAlign = 0;
    std::uint16_t wBitsPerSample = 0;
    std::uint16_t wCbSize = 0;

    static constexpr std::size_t kFileBytes = 16;
    // The 16 bytes as stored in a file, little-endian; cbSize is not among them (0 when read).
    void ToBytes(std::uint8_t* pBytes) const;
    static PCMWAVEFORMAT FromBytes(const std::uint8_t* pBytes);
};

} // namespace mirelo
