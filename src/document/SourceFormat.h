// The words that name a sound file's own format to the user, as the editor's note, title and
// status bar and mirelo-cli's messages show it: "24 ビット PCM", "32 ビット浮動小数点",
// "24 ビット FLAC", "MP3", ...
#pragma once

#include <string>

#include "platform/SoundFileReader.h"

namespace mirelo {

std::string DescribeSourceFormat(const CSoundFileInfo& info);

} // namespace mirelo
