// mirelo-cli play IN [--frames START:COUNT] [--device N]: plays the sound or a range of it
// through the document's play, and returns when the device reports the buffer played out.

#include <chrono>

#include "cli/CliCommand.h"
#include "cli/CliDevices.h"
#include "cli/Commands.h"
#include "cli/FileCommand.h"
#include "platform/Format.h"

namespace mirelo::cli {

namespace {

// Plays the range and waits for the device to play it out: the exit status.
int Play(CCliSession& session, std::optional<int> nDevice, std::uint32_t dwStart,
         std::uint32_t dwLength) {
    // Opened for the whole call, since the window it gives the document and the waiting below both
    // belong to it.
    CCliDevices devices(session, nDevice);
    CMireloDoc& doc = session.Doc();
    // A length of 0 stands for the whole sound, so dwStart counts only when a range was given.
    bool bPlaying = dwLength == 0 ? doc.PlayWhole(devices.Window())
                                  : doc.PlayPart(devices.Window(), dwStart, dwLength);
    // A failed start is closed before the devices are asked for the reason; an empty reason gets
    // the general message instead.
    if (!bPlaying) {
        doc.ClosePlay();
        std::string strWhy = devices.WhyNotOpened(EWaveKind::Output);
        std::fprintf(stderr, "mirelo-cli play: %s\n",
                     strWhy.empty() ? "the output device cannot play this sound" : strWhy.c_str());
        return kExitFailed;
    }
    // The 0 that stood for the whole sound is turned into its real size, because the timeout is
    // worked out from the bytes to play.
    std::uint32_t dwBytes = dwLength == 0 ? doc.GetDataSize() : dwLength;
    std::uint32_t dwBytesPerSec = doc.GetWave().GetFormat().nAvgBytesPerSec;
    // The wait is the playing time plus five seconds: 88200 bytes at 44100 bytes a second give
    // 2000 + 5000 = 7000 ms. The product is taken in 64 bits, as in 32 it would overflow from
    // 4294968 bytes on. A byte rate of 0 leaves just the five seconds instead of dividing by zero.
    auto timeout = std::chrono::milliseconds(
        5000 +
        (dwBytesPerSec == 0 ? 0 : static_cast<std::uint64_t>(dwBytes) * 1000 / dwBytesPerSec));
    EDeviceWait eWait = devices.WaitUntilDone(EWaveKind::Output, timeout);
    if (eWait == EDeviceWait::Cut) {
        const WAVEHDR& hdr = doc.GetWave().GetWaveHdr();
        auto Seconds = [dwBytesPerSec](std::uint32_t dw) {
            return FormatFixed(dwBytesPerSec == 0 ? 0.0 : static_cast<double>(dw) / dwBytesPerSec,
                               2);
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

// nDevice is captured by reference in both lambdas: check fills it before the file is opened and
// run reads it afterwards, both within the RunFileCommand call, so the local outlives its use.
int RunPlay(const std::vector<std::string>& aArgs) {
    std::optional<int> nDevice;
    return RunFileCommand(
        {.command = g_cmdPlay,
         .options = {"--device"},
         .bWritesOut = false,
         .strNeeds = "play takes one IN",
         .check = [&](const CCliArgs& parsed) { return ReadDeviceOption(parsed, nDevice); },
         .run = [&](CCliSession& session, std::uint32_t dwStart,
                    std::uint32_t dwLength) { return Play(session, nDevice, dwStart, dwLength); }},
        aArgs);
}

} // namespace

const CCliCommand g_cmdPlay = {"play", "play IN [--frames START:COUNT] [--device N]", RunPlay};

} // namespace mirelo::cli
