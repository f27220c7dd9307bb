#include "audio/RecordSize.h"

#include <limits>

namespace mirelo {

std::optional<std::uint32_t> RecordBytes(std::int64_t llSeconds, std::uint32_t nSamplesPerSec,
                                         unsigned nChannels, unsigned uBitsPerSample) {
    constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();
    if (llSeconds <= 0 || nChannels > 0xffff || uBitsPerSample > 0xffff) {
        return std::nullopt;
    }
    // A second of sound is less than 2^32 × 2^16 × 2^16 bits, so it fits 64 bits; the seconds
    // are checked by division, so that their product is formed only once it is known to fit.
    std::uint64_t ullBitsPerSec =
        static_cast<std::uint64_t>(nSamplesPerSec) * nChannels * uBitsPerSample;
    if (ullBitsPerSec == 0) {
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(llSeconds) > (kLimit * 8 + 7) / ullBitsPerSec) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(llSeconds) * ullBitsPerSec / 8);
}

} // namespace mirelo
