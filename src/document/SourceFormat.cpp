/*
 * Describes a sound file's encoding for the user and decides whether the file can be opened.
 * DescribeRefusal returns the message of the first test that fails, or an empty text when the file
 * is accepted. It relies on DescribeSourceFormat returning nothing for an encoding without a name,
 * and on LargestSourceBytes for the size limit.
 */
#include "document/SourceFormat.h"

#include "document/SaveFailure.h"
#include "platform/Format.h"
#include "res/Strings.h"

namespace mirelo {

namespace {

// The rates the editor's own reader takes.
constexpr std::uint32_t kMaxSourceRate = 384000;

} // namespace

std::string DescribeSourceFormat(const CSoundFileInfo& info) {
    std::string strBits = FormatInt(info.uBits);
    switch (info.eEncoding) {
    case ESoundEncoding::Pcm:
        return FormatMessage(LoadString(IDS_FORMAT_PCM), {strBits});
    case ESoundEncoding::Float:
        return FormatMessage(LoadString(IDS_FORMAT_FLOAT), {strBits});
    case ESoundEncoding::Flac:
        // A bit depth of 0 selects the text without a number.
        return info.uBits == 0 ? LoadString(IDS_FORMAT_FLAC)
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

std::string DescribeRefusal(const std::string& strPath, const CSoundFileInfo& info) {
    if (info.nChannels > 2) {
        return FormatMessage(LoadString(IDS_TOO_MANY_CHANNELS),
                             {strPath, FormatInt(info.nChannels)});
    }
    // Zero channels must be refused before the size test below, where the frame size is a divisor.
    if (DescribeSourceFormat(info).empty() || info.nChannels == 0 || info.nSamplesPerSec == 0 ||
        info.nSamplesPerSec > kMaxSourceRate) {
        return FormatMessage(LoadString(IDS_UNREADABLE_FORMAT), {strPath});
    }
    if (info.ullFrames == 0) {
        return FormatMessage(LoadString(IDS_NO_SOUND_IN_FILE), {strPath});
    }
    const std::uint64_t ullFrameBytes = info.GetOutputBits() / 8 * info.nChannels;
    const std::uint64_t ullLimit = LargestSourceBytes(info);
    // Dividing the limit, rather than multiplying the frame count, keeps a huge count from
    // overflowing the comparison.
    if (info.ullFrames > ullLimit / ullFrameBytes) {
        return FormatMessage(LoadString(IDS_SOUND_TOO_LARGE),
                             {strPath,
                              FormatInt(static_cast<long long>(info.ullFrames * ullFrameBytes)),
                              FormatInt(static_cast<long long>(ullLimit))});
    }
    return {};
}

std::uint64_t LargestSourceBytes(const CSoundFileInfo& info) {
    const std::uint64_t ullFrameBytes = info.GetOutputBits() / 8 * info.nChannels;
    // Rounded down to whole frames: with 4-byte frames, 4294967259 bytes become 4294967256. The
    // channel count and output bits must give a frame of at least one byte.
    return (kMaxRiffSize - 36u) / ullFrameBytes * ullFrameBytes;
}

} // namespace mirelo
