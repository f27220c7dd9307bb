// Why a save failed, in words for the user, and the largest sound a WAV file can hold.
//
// The common causes of a failed write (no space, no permission, a read-only file system, a
// missing folder, a name too long, something that is not a file, a link another user may have
// planted, an input changed since it was read) have texts of the program's own; any other
// error is told in the system's own words.
#pragma once

#include <cstdint>
#include <string>

#include "platform/SaveRecovery.h"

namespace mirelo {

// The RIFF size field holds, in 32 bits, 36 + the data size, the data's pad byte when the size
// is odd, and the bytes of the other chunks kept (each with its header and pad byte).
constexpr std::uint64_t kMaxRiffSize = 0xFFFFFFFFu;

constexpr bool FitsWaveFile(std::uint64_t ullDataBytes, std::uint64_t ullChunkBytes) {
    return 36u + ullDataBytes + (ullDataBytes & 1u) + ullChunkBytes <= kMaxRiffSize;
}

// The reason for an errno (or kErrorForeignLink, kErrorChangedSinceRead), one line; empty for 0.
std::string DescribeSaveError(int nError);

// What a start did with a save in place that a killed run left half done, one line.
std::string DescribeInterruptedSave(const CInterruptedSave& save);

} // namespace mirelo
