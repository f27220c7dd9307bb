// The size of a recording: seconds × rate × channels × bits / 8 bytes, formed in 64 bits.
//
// The record panel's length check, the sample block the document allocates and the buffer
// length the input device is told all take the size from here, so the device can never be
// handed more bytes than the block holds. A recording is one block described by a 32-bit
// length: a size that does not fit 32 bits, or a length that is not a positive whole number
// of seconds, has no size and must be refused before anything is released or allocated.
#pragma once

#include <cstdint>
#include <optional>

namespace mirelo {

std::optional<std::uint32_t> RecordBytes(std::int64_t llSeconds, std::uint32_t nSamplesPerSec,
                                         unsigned nChannels, unsigned uBitsPerSample);

} // namespace mirelo
