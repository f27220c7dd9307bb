// mirelo-cli record OUT --seconds N [--rate R] [--channels C] [--bits B] [--device N]:
// records through the record panel's checks and the document's record, up to N seconds;
// Ctrl+C stops early and keeps what was recorded, as the stop command does. Then saves OUT.

#include <chrono>
#include <iterator>

#include "app/MainFrame.h"
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliDevices.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"

namespace mirelo::cli {

namespace {

// The position of a value in one of the record panel's lists, or -1.
template <typename T, std::size_t N> int PositionOf(const T (&table)[N], int nValue) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<int>(table[i]) == nValue) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

struct CListOption {
    const char* pszName;
    int nID;
    int nDefault;
};

int RunRecord(const std::vector<std::string>& args) {
    CCliArgs parsed(args, {"--seconds", "--rate", "--channels", "--bits", "--device"});
    if (!parsed.IsValid() || parsed.GetPositional().size() != 1 || !parsed.GetOption("--seconds")) {
        return UsageError(g_cmdRecord, parsed.IsValid() ? "record needs OUT and --seconds N"
                                                        : parsed.GetError());
    }
    CCliSession session;
    CCliFrameDisplay& display = session.Display();
    display.SetFieldText(IDC_RECORD_SECONDS, *parsed.GetOption("--seconds"));
    const CListOption lists[] = {
        {"--rate", IDC_RECORD_RATE, 22050},
        {"--channels", IDC_RECORD_CHANNELS, 1},
        {"--bits", IDC_RECORD_BITS, 16},
    };
    for (const CListOption& list : lists) {
        int nValue = list.nDefault;
        auto text = parsed.GetOption(list.pszName);
        if (text && !ParseNumber(*text, nValue)) {
            return UsageError(g_cmdRecord, std::string(list.pszName) + " takes a number");
        }
        int nPosition = list.nID == IDC_RECORD_RATE       ? PositionOf(kRecordRates, nValue)
                        : list.nID == IDC_RECORD_CHANNELS ? PositionOf(kRecordChannels, nValue)
                                                          : PositionOf(kRecordBits, nValue);
        if (nPosition < 0) {
            return UsageError(g_cmdRecord, std::string(list.pszName) + " " +
                                               std::to_string(nValue) +
                                               " is not one of the record panel's choices");
        }
        display.SetListSelection(list.nID, nPosition);
    }
    std::optional<int> nDevice;
    if (auto device = parsed.GetOption("--device")) {
        int n = 0;
        if (!ParseNumber(*device, n) || n < WAVE_MAPPER) {
            return UsageError(g_cmdRecord, "--device takes a device number or -1");
        }
        nDevice = n;
    }
    CCliDevices devices(session, nDevice);
    CMireloDoc& doc = session.Doc();
    if (doc.StartRecord(devices.Window()) != 0) {
        doc.CloseRecord();
        std::fprintf(stderr, "mirelo-cli record: the recording could not be started\n");
        return kExitFailed;
    }
    auto timeout = std::chrono::seconds(session.Frame().GetRecordSeconds() + 5);
    if (!devices.WaitUntilDone(EWaveKind::Input, timeout)) {
        std::fprintf(stderr, "mirelo-cli record: the input device did not finish\n");
        return kExitFailed;
    }
    return session.Save(parsed.GetPositional()[0]) ? kExitOk : kExitFailed;
}

} // namespace

const CCliCommand g_cmdRecord = {
    "record", "record OUT --seconds N [--rate R] [--channels C] [--bits B] [--device N]",
    RunRecord};

} // namespace mirelo::cli
