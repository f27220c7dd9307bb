#include "document/SourceFormat.h"

#include "platform/Format.h"
#include "res/Strings.h"

namespace mirelo {

std::string DescribeSourceFormat(const CSoundFileInfo& info) {
    std::string strBits = FormatInt(info.nBits);
    switch (info.eEncoding) {
    case ESoundEncoding::Pcm:
        return FormatMessage(LoadString(IDS_FORMAT_PCM), {strBits});
    case ESoundEncoding::Float:
        return FormatMessage(LoadString(IDS_FORMAT_FLOAT), {strBits});
    case ESoundEncoding::Flac:
        return info.nBits == 0 ? LoadString(IDS_FORMAT_FLAC)
                               : FormatMessage(LoadString(IDS_FORMAT_FLAC_BITS), {strBits});
    case ESoundEncoding::Mp3:
        return LoadString(IDS_FORMAT_MP3);
    case ESoundEncoding::Vorbis:
        return LoadString(IDS_FORMAT_VORBIS);
    case ESoundEncoding::Opus:
        return LoadString(IDS_FORMAT_OPUS);
    case ESoundEncoding::Other:
        break;
    }
    return {};
}

} // namespace mirelo
