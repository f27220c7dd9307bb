// mirelo-cli info FILE: the format and size of a WAV file, as the editor's readouts show them,
// then the other chunks a save keeps ("chunk: ID SIZE", in file order) and the cue points
// ("cue: ID FRAME", with the label that names one). Bytes that would not print stand as "?".

#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"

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

std::string FourCC(std::uint32_t id) {
    std::string str;
    for (int i = 0; i < 4; ++i) {
        char c = static_cast<char>((id >> (8 * i)) & 0xffu);
        str += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return str;
}

int RunInfo(const std::vector<std::string>& args) {
    CCliArgs parsed(args, {});
    if (!parsed.IsValid() || parsed.GetPositional().size() != 1) {
        return UsageError(g_cmdInfo, parsed.IsValid() ? "info takes one FILE" : parsed.GetError());
    }
    CCliSession session;
    // The header says all that is printed; the sound itself, however long, is not read.
    PCMWAVEFORMAT format;
    std::uint32_t dwBytes = 0;
    CWaveChunks chunks;
    if (!session.Doc().ReadWaveHeader(parsed.GetPositional()[0], format, dwBytes, &chunks)) {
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
    chunks.ForEach([](std::uint32_t ckid, std::uint32_t cksize) {
        std::printf("chunk: %s %u\n", FourCC(ckid).c_str(), cksize);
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
