// mirelo-cli play IN [--frames START:COUNT] [--device N]: plays the sound or a range of it
// through the document's play, and returns when the device reports the buffer played out.

#include <chrono>

#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliDevices.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "platform/Format.h"

namespace mirelo::cli {

namespace {

int RunPlay(const std::vector<std::string>& args) {
    CCliArgs parsed(args, {"--frames", "--device"});
    if (!parsed.IsValid() || parsed.GetPositional().size() != 1) {
        return UsageError(g_cmdPlay, parsed.IsValid() ? "play takes one IN" : parsed.GetError());
    }
    std::optional<int> nDevice;
    if (auto device = parsed.GetOption("--device")) {
        int n = 0;
        if (!ParseNumber(*device, n) || n < WAVE_MAPPER) {
            return UsageError(g_cmdPlay, "--device takes a device number or -1");
        }
        nDevice = n;
    }
    CCliSession session;
    if (!session.Open(parsed.GetPositional()[0])) {
        return kExitFailed;
    }
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    std::string strWhy;
    if (!session.ByteRange(parsed.GetOption("--frames"), dwStart, dwLength, strWhy)) {
        return UsageError(g_cmdPlay, strWhy);
    }
    CCliDevices devices(session, nDevice);
    CMireloDoc& doc = session.Doc();
    bool bPlaying = dwLength == 0 ? doc.PlayWhole(devices.Window())
                                  : doc.PlayPart(devices.Window(), dwStart, dwLength);
    if (!bPlaying) {
        doc.ClosePlay();
        std::string strWhy = devices.WhyNotOpened(EWaveKind::Output);
        std::fprintf(stderr, "mirelo-cli play: %s\n",
                     strWhy.empty() ? "the output device cannot play this sound" : strWhy.c_str());
        return kExitFailed;
    }
    std::uint32_t dwBytes = dwLength == 0 ? doc.GetDataSize() : dwLength;
    std::uint32_t nBytesPerSec = doc.GetWave().GetFormat().nAvgBytesPerSec;
    auto timeout = std::chrono::milliseconds(
        5000 + (nBytesPerSec == 0 ? 0 : static_cast<std::uint64_t>(dwBytes) * 1000 / nBytesPerSec));
    EDeviceWait eWait = devices.WaitUntilDone(EWaveKind::Output, timeout);
    if (eWait == EDeviceWait::Cut) {
        const WAVEHDR& hdr = doc.GetWave().GetWaveHdr();
        auto Seconds = [nBytesPerSec](std::uint32_t dw) {
            return FormatFixed(nBytesPerSec == 0 ? 0.0 : static_cast<double>(dw) / nBytesPerSec, 2);
        };
        std::fprintf(stderr, "mirelo-cli play: the output device stopped after %s of %s seconds\n",
                     Seconds(hdr.dwBytesRecorded).c_str(), Seconds(hdr.dwBufferLength).c_str());
        return kExitFailed;
    }
    if (eWait != EDeviceWait::Done) {
        std::fprintf(stderr, "mirelo-cli play: the output device did not finish\n");
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace

const CCliCommand g_cmdPlay = {"play", "play IN [--frames START:COUNT] [--device N]", RunPlay};

} // namespace mirelo::cli
