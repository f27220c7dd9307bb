// The words that name a sound file's own format to the user, as the editor's note, title and
// status bar and mirelo-cli's messages show it: "24 ビット PCM", "32 ビット浮動小数点",
// "24 ビット FLAC", "MP3", ...; and what of such a file the editor refuses.
#pragma once

#include <cstdint>
#include <string>

#include "platform/SoundFileReader.h"

namespace mirelo {

std::string DescribeSourceFormat(const CSoundFileInfo& info);

// Why the editor does not open the file described, as its message says it; empty when it
// opens it: more than two channels, a rate of 0 or above 384,000 Hz, an encoding without a
// name here, no frames, a sound larger than a WAV file holds.
std::string DescribeRefusal(const std::string& strPath, const CSoundFileInfo& info);
// The largest 16-bit (or 8-bit) sound of the file's channels that a WAV file holds, in bytes.
std::uint64_t LargestSourceBytes(const CSoundFileInfo& info);

} // namespace mirelo
