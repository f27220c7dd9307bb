// mirelo-cli info FILE: the format and size of a WAV file, as the editor's readouts show them.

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
    if (!session.Open(parsed.GetPositional()[0])) {
        return kExitFailed;
    }
    const CWaveBuffer& wave = session.Doc().GetWave();
    std::printf("channels: %u\nbits: %u\nrate: %u\nframes: %u\nbytes: %u\nmilliseconds: %s\n",
                wave.GetChannels(), wave.GetBitsPerSample(), session.Frame().GetSamplesPerSec(),
                wave.GetFrameCount(), wave.GetDataSize(),
                session.Display().GetFieldText(IDC_DATA_MILLISECONDS).c_str());
    return kExitOk;
}

} // namespace

const CCliCommand g_cmdInfo = {"info", "info FILE", RunInfo};

} // namespace mirelo::cli
