// mirelo-cli info FILE: the format and size of a WAV file, as the editor's readouts show them,
// (for a file of another format, its own bits, an "encoding:" line for float, FLAC and the
// lossy encodings, and "convert: needed" when an open converts it), then the other chunks a save
// keeps ("chunk: ID SIZE", in file order) and the cue points
// ("cue: ID FRAME", with the label that names one). Bytes that would not print stand as "?".

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "document/SourceFormat.h"
#include "platform/SoundFileReader.h"

namespace mirelo::cli {

namespace {

std::string Printable(std::string str) {
    for (char& c : str) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    return str;
}

std::string FourCC(std::uint32_t dwId) {
    std::string str;
    for (int i = 0; i < 4; ++i) {
        char c = static_cast<char>((dwId >> (8 * i)) & 0xffu);
        str += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return str;
}

const char* EncodingName(ESoundEncoding eEncoding) {
    switch (eEncoding) {
    case ESoundEncoding::Float:
        return "float";
    case ESoundEncoding::Flac:
        return "flac";
    case ESoundEncoding::Vorbis:
        return "vorbis";
    case ESoundEncoding::Opus:
        return "opus";
    case ESoundEncoding::Mp3:
        return "mp3";
    case ESoundEncoding::Pcm:
    case ESoundEncoding::Other:
        break;
    }
    return nullptr;
}

// A file the editor's own reader does not take, as the sound-file library describes it: its
// own format, and the size of the sound an open would hold.
int PrintOtherFormat(CCliSession& session, const CSoundFileInfo& info) {
    unsigned uBits = info.GetOutputBits();
    std::uint64_t ullBytes = info.ullFrames * (uBits / 8u) * info.nChannels;
    session.Frame().ShowFormat(info.nSamplesPerSec, info.nChannels, uBits);
    session.Frame().ShowDataSize(static_cast<std::uint32_t>(
        std::min<std::uint64_t>(ullBytes, std::numeric_limits<std::uint32_t>::max())));
    std::printf("channels: %u\n", info.nChannels);
    if (info.uBits != 0) {
        std::printf("bits: %u\n", info.uBits);
    }
    if (const char* pszEncoding = EncodingName(info.eEncoding)) {
        std::printf("encoding: %s\n", pszEncoding);
    }
    std::printf("rate: %u\nframes: %llu\nbytes: %llu\nmilliseconds: %s\n", info.nSamplesPerSec,
                static_cast<unsigned long long>(info.ullFrames),
                static_cast<unsigned long long>(ullBytes),
                session.Display().GetFieldText(IDC_DATA_MILLISECONDS).c_str());
    if (info.NeedsConversion()) {
        std::printf("convert: needed\n");
    }
    return kExitOk;
}

int RunInfo(const std::vector<std::string>& aArgs) {
    CCliArgs parsed(aArgs, {});
    if (!parsed.IsValid() || parsed.GetPositional().size() != 1) {
        return UsageError(g_cmdInfo, parsed.IsValid() ? "info takes one FILE" : parsed.GetError());
    }
    CCliSession session;
    // The header says all that is printed; the sound itself, however long, is not read.
    PCMWAVEFORMAT format;
    std::uint32_t dwBytes = 0;
    CWaveChunks chunks;
    const std::string& strPath = parsed.GetPositional()[0];
    // A file the own reader refuses may be one the sound-file library reads; only when it is
    // not does the reader's message stand.
    CStderrMessageBox& box = session.Display().GetStderrBox();
    box.HoldMessages(true);
    bool bOwn = session.Doc().ReadWaveHeader(strPath, format, dwBytes, &chunks);
    box.HoldMessages(false);
    std::string strHeld = box.TakeHeld();
    if (!bOwn) {
        CSoundFileReader reader;
        if (reader.Open(strPath) && reader.GetInfo().nChannels != 0 &&
            !reader.GetInfo().IsOwnReadersFormat()) {
            std::string strRefusal = DescribeRefusal(strPath, reader.GetInfo());
            if (!strRefusal.empty()) {
                box.Show(strRefusal, CMessageBox::EIcon::Exclamation);
                return kExitFailed;
            }
            return PrintOtherFormat(session, reader.GetInfo());
        }
        box.Show(strHeld, CMessageBox::EIcon::Exclamation);
        return kExitFailed;
    }
    session.Frame().ShowFormat(format.nSamplesPerSec, format.nChannels, format.wBitsPerSample);
    session.Frame().ShowDataSize(dwBytes);
    // The header read accepts 8 or 16 bits and 1 or 2 channels only, so no divisor is 0.
    std::uint32_t dwFrames = dwBytes / (format.wBitsPerSample / 8u) / format.nChannels;
    std::printf("channels: %u\nbits: %u\nrate: %u\nframes: %u\nbytes: %u\nmilliseconds: %s\n",
                unsigned{format.nChannels}, unsigned{format.wBitsPerSample},
                session.Frame().GetSamplesPerSec(), dwFrames, dwBytes,
                session.Display().GetFieldText(IDC_DATA_MILLISECONDS).c_str());
    chunks.ForEach([](std::uint32_t dwCkid, std::uint32_t dwCksize) {
        std::printf("chunk: %s %u\n", FourCC(dwCkid).c_str(), dwCksize);
    });
    for (const CWaveChunks::CCuePoint& point : chunks.GetCuePoints()) {
        std::printf("cue: %u %u%s%s\n", point.dwName, point.dwFrame,
                    point.strLabel.empty() ? "" : " ", Printable(point.strLabel).c_str());
    }
    return kExitOk;
}

} // namespace

const CCliCommand g_cmdInfo = {"info", "info FILE", RunInfo};

} // namespace mirelo::cli
