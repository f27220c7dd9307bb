// mirelo-cli info FILE: the format and size of a WAV file, as the editor's readouts show them.

#include <cstdint>
#include <cstdio>

#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"

namespace mirelo::cli {

namespace {

int RunInfo(const std::vector<std::string>& args) {
    CCliArgs parsed(args, {});
    if (!parsed.IsValid() || parsed.GetPositional().size() != 1) {
        return UsageError(g_cmdInfo, parsed.IsValid() ? "info takes one FILE" : parsed.GetError());
    }
    CCliSession session;
    // The header says all that is printed; the sound itself, however long, is not read.
    PCMWAVEFORMAT format;
    std::uint32_t dwBytes = 0;
    if (!session.Doc().ReadWaveHeader(parsed.GetPositional()[0], format, dwBytes)) {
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
    return kExitOk;
}

} // namespace

const CCliCommand g_cmdInfo = {"info", "info FILE", RunInfo};

} // namespace mirelo::cli
