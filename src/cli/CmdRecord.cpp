// mirelo-cli record OUT --seconds N [--rate R] [--channels C] [--bits B] [--device N]:
// records through the record panel's checks and the document's record, up to N seconds;
// Ctrl+C stops early and keeps what was recorded, as the stop command does. Meanwhile the take
// streams to the state folder's "recordings" folder, which keeps it should the process be
// killed; at the end it is moved to OUT.
//
// A take is never lost to its file: OUT's name and folder are checked before recording, and a
// recording that still cannot be saved there is saved in the state folder's "recordings"
// folder instead. A device that stops by itself before N seconds keeps its part, saved as
// usual, and the run fails saying so.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <variant>

#include "app/MainFrame.h"
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliDevices.h"
#include "cli/CliSession.h"
#include "cli/CliTake.h"
#include "cli/Commands.h"
#include "document/TakeStream.h"
#include "platform/Format.h"
#include "platform/SnapshotDir.h"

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

// Why OUT's folder cannot take the file, or empty when it can.
std::string WhyNotWritable(const std::string& strOut) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(strOut, ec)) {
        return strOut + " is a folder";
    }
    fs::path folder = fs::path(strOut).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (!fs::is_directory(folder, ec)) {
        return "the folder " + folder.string() + " does not exist";
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        return "the folder " + folder.string() + " cannot be written to";
    }
    return {};
}

// Makes each missing folder of the path, private to the user. The last one must be the
// user's own folder, not a link: a recording is never written where someone else chose.
bool MakePrivateFolders(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    struct stat st {};
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           chmod(folder.c_str(), 0700) == 0;
}

// A free name of the recording's time in the state folder's "recordings" folder, which is
// made when missing; empty when there is none.
std::filesystem::path KeptRecordingPath() {
    const std::filesystem::path folder =
        std::filesystem::path(CSnapshotDir::DefaultRoot()) / "recordings";
    if (!MakePrivateFolders(folder)) {
        return {};
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char szStamp[32];
    std::strftime(szStamp, sizeof(szStamp), "%Y%m%d-%H%M%S", &local);
    for (int n = 1; n < 100; ++n) {
        std::string strName = std::string("recording-") + szStamp +
                              (n == 1 ? std::string() : "-" + std::to_string(n)) + ".wav";
        std::filesystem::path path = folder / strName;
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            return path;
        }
    }
    return {};
}

// Keeps a recording that OUT could not take in the "recordings" folder under a name of its
// time: the streamed take renamed when it holds the whole recording, else saved from memory;
// the path, or empty when that failed too.
std::string KeepRecording(CCliSession& session, CCliTake& take, CTakeStream* pTake,
                          bool bStreamed) {
    const std::filesystem::path path = KeptRecordingPath();
    if (path.empty()) {
        return {};
    }
    if (bStreamed && take.Rename(path.filename().string())) {
        return take.PathOf(path.filename().string());
    }
    if (!session.Save(path.string())) {
        return {};
    }
    if (pTake != nullptr) {
        pTake->Remove();
    }
    return path.string();
}

// Sets the record panel from the options and lets the panel check the length for the format,
// as the editor's Record does; a usage error's exit status, or nothing when the panel accepts.
std::optional<int> SetRecordPanel(const CCliArgs& parsed, CCliSession& session) {
    CCliFrameDisplay& display = session.Display();
    display.SetFieldText(IDC_RECORD_SECONDS, *parsed.GetOption("--seconds"));
    const CListOption aLists[] = {
        {"--rate", IDC_RECORD_RATE, 22050},
        {"--channels", IDC_RECORD_CHANNELS, 1},
        {"--bits", IDC_RECORD_BITS, 16},
    };
    for (const CListOption& list : aLists) {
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
    // The panel's own check of the length for the format: a refused length is bad usage.
    display.GetStderrBox().HoldMessages(true);
    const bool bAccepted = session.Frame().GetRecordSettings();
    display.GetStderrBox().HoldMessages(false);
    if (!bAccepted) {
        return UsageError(g_cmdRecord, "--seconds: " + display.GetStderrBox().TakeHeld());
    }
    return std::nullopt;
}

// What a recording that ran gives: how it ended, and the take streamed beside it.
struct CRecorded {
    bool bCut = false;
    // The length asked for, and the length recorded as it is printed.
    int nSeconds = 0;
    std::string strSeconds;
    std::unique_ptr<CTakeStream> pTake;
    bool bStreamed = false;
};

// Starts the recording and waits until it ends: what it gave, or the failure's exit status
// once its message is printed.
std::variant<CRecorded, int> Record(CCliSession& session, CCliDevices& devices, CCliTake& take) {
    CMireloDoc& doc = session.Doc();
    // Without a state folder the recording is kept in memory alone until it is saved.
    if (take.Open()) {
        doc.StreamTakesTo(take.GetFolder(), take.GetName());
    }
    if (doc.StartRecord(devices.Window()) != 0) {
        doc.CloseRecord();
        if (session.Display().GetStderrBox().GetShownCount() == 0) {
            std::string strWhy = devices.WhyNotOpened(EWaveKind::Input);
            std::fprintf(stderr, "mirelo-cli record: %s\n",
                         strWhy.empty() ? "the recording could not be started" : strWhy.c_str());
        }
        return kExitFailed;
    }
    const int nSeconds = session.Frame().GetRecordSeconds();
    EDeviceWait eWait = devices.WaitUntilDone(EWaveKind::Input, std::chrono::seconds(nSeconds + 5));
    if (eWait == EDeviceWait::Lost) {
        std::fprintf(stderr, "mirelo-cli record: the input device did not finish\n");
        return kExitFailed;
    }
    CRecorded recorded;
    recorded.nSeconds = nSeconds;
    recorded.bCut = eWait == EDeviceWait::Late || doc.GetWave().InputStoppedByItself();
    const std::uint32_t dwBytesPerSec = doc.GetWave().GetFormat().nAvgBytesPerSec;
    recorded.strSeconds = FormatFixed(
        dwBytesPerSec == 0 ? 0.0 : static_cast<double>(doc.GetDataSize()) / dwBytesPerSec, 2);
    recorded.pTake = doc.ReleaseTake();
    recorded.bStreamed = recorded.pTake && recorded.pTake->Wait();
    if (recorded.bCut && doc.GetDataSize() == 0) {
        if (recorded.pTake) {
            recorded.pTake->Remove();
        }
        std::fprintf(stderr, "mirelo-cli record: the input device stopped before anything was "
                             "recorded\n");
        return kExitFailed;
    }
    return recorded;
}

// Puts the recording in OUT, or where it is kept when OUT cannot take it: the exit status.
int SaveRecording(CCliSession& session, CCliTake& take, CRecorded& recorded,
                  const std::string& strOut) {
    // The take streamed is moved to OUT; where a rename cannot stand for a save, OUT is saved
    // from memory and the take goes.
    std::string strSaved;
    if (recorded.bStreamed && take.MoveTo(*recorded.pTake, strOut)) {
        strSaved = strOut;
    } else if (session.Save(strOut)) {
        strSaved = strOut;
        if (recorded.pTake) {
            recorded.pTake->Remove();
        }
    }
    if (strSaved.empty()) {
        strSaved = KeepRecording(session, take, recorded.pTake.get(), recorded.bStreamed);
        if (strSaved.empty()) {
            std::fprintf(stderr, "mirelo-cli record: the recording could not be kept either\n");
            return kExitFailed;
        }
        std::fprintf(stderr, "mirelo-cli record: the recording is kept in %s\n", strSaved.c_str());
    }
    if (recorded.bCut) {
        std::fprintf(stderr,
                     "mirelo-cli record: the input device stopped after %s of %d seconds; "
                     "the part recorded is saved in %s\n",
                     recorded.strSeconds.c_str(), recorded.nSeconds, strSaved.c_str());
    }
    return recorded.bCut || strSaved != strOut ? kExitFailed : kExitOk;
}

int RunRecord(const std::vector<std::string>& aArgs) {
    CCliArgs parsed(aArgs, {"--seconds", "--rate", "--channels", "--bits", "--device"});
    if (!parsed.IsValid() || parsed.GetPositional().size() != 1 || !parsed.GetOption("--seconds")) {
        return UsageError(g_cmdRecord, parsed.IsValid() ? "record needs OUT and --seconds N"
                                                        : parsed.GetError());
    }
    const std::string& strOut = parsed.GetPositional()[0];
    const std::string strSeconds = *parsed.GetOption("--seconds");
    if (int nSeconds = 0; !ParseNumber(strSeconds, nSeconds) || nSeconds < 0) {
        return UsageError(g_cmdRecord,
                          "--seconds takes a whole number of seconds, not " + strSeconds);
    }
    // Declared before the session, whose document streams into its folder.
    CCliTake take;
    CCliSession session;
    if (session.Doc().GetFileType(strOut) != 1) {
        return UsageError(g_cmdRecord, "OUT must be a WAV file (.wav): " + strOut);
    }
    if (std::optional<int> nRefused = SetRecordPanel(parsed, session)) {
        return *nRefused;
    }
    std::optional<int> nDevice;
    if (std::optional<std::string> why = ReadDeviceOption(parsed, nDevice)) {
        return UsageError(g_cmdRecord, *why);
    }
    if (std::string strWhy = WhyNotWritable(strOut); !strWhy.empty()) {
        std::fprintf(stderr, "mirelo-cli record: cannot save %s: %s\n", strOut.c_str(),
                     strWhy.c_str());
        return kExitFailed;
    }
    CCliDevices devices(session, nDevice);
    std::variant<CRecorded, int> result = Record(session, devices, take);
    if (const int* pStatus = std::get_if<int>(&result)) {
        return *pStatus;
    }
    return SaveRecording(session, take, std::get<CRecorded>(result), strOut);
}

} // namespace

const CCliCommand g_cmdRecord = {
    "record", "record OUT --seconds N [--rate R] [--channels C] [--bits B] [--device N]",
    RunRecord};

} // namespace mirelo::cli
