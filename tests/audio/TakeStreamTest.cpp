// Recordings streamed to disk as they arrive, against the private sound server of ./test: the
// editor's take in progress in its snapshot folder, and mirelo-cli record's take in the state
// folder's "recordings" folder, killed or finished. sox (soxi) and ffprobe judge the files.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "app/MainFrame.h"
#include "document/MireloDoc.h"
#include "platform/ByteOrder.h"
#include "platform/PrivateFolder.h"
#include "platform/SnapshotDir.h"
#include "platform/StreamedWave.h"
#include "platform/WaveMessageQueue.h"
#include "platform/portaudio/PaWaveSystem.h"
#include "support/Background.h"
#include "support/DocFixture.h"
#include "support/FakeFrame.h"
#include "support/MemoryProfile.h"
#include "support/Subprocess.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using namespace std::chrono_literals;

// What a streamed file's header says, checked against the file: RIFF WAVE, a 16-byte format
// chunk, the data chunk; sizes that name only bytes present. llData is -1 when it is not so.
struct CHeader {
    std::int64_t llData = -1;
    std::uint16_t nChannels = 0;
    std::uint32_t dwRate = 0;
    std::uint16_t wBits = 0;
};

CHeader ReadHeader(const Bytes& file) {
    CHeader h;
    if (file.size() < 44 || std::string(file.begin(), file.begin() + 4) != "RIFF" ||
        std::string(file.begin() + 8, file.begin() + 16) != "WAVEfmt " ||
        ReadLe32(file.data() + 16) != 16 ||
        std::string(file.begin() + 36, file.begin() + 40) != "data") {
        return h;
    }
    const std::uint32_t dwData = ReadLe32(file.data() + 40);
    const std::uint64_t ullPadded = dwData + (dwData & 1u);
    if (ReadLe32(file.data() + 4) != 36 + ullPadded || 44 + ullPadded > file.size()) {
        return h;
    }
    h.llData = dwData;
    h.nChannels = ReadLe16(file.data() + 22);
    h.dwRate = ReadLe32(file.data() + 24);
    h.wBits = ReadLe16(file.data() + 34);
    return h;
}

// soxi's length of the file in seconds, or a negative value when it does not read it.
double SoxSeconds(const std::string& strPath) {
    test::CRunResult r = test::RunProgram("/usr/bin/soxi", {"-D", strPath});
    return r.nStatus == 0 && !r.strOut.empty() ? std::stod(r.strOut) : -1.0;
}

// ffprobe's reading of the file: "codec rate channels", or empty when it does not read it.
std::string FfprobeFormat(const std::string& strPath) {
    test::CRunResult r =
        test::RunProgram("/usr/bin/ffprobe",
                         {"-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels",
                          "-of", "csv=p=0:s=x", strPath});
    return r.nStatus == 0 ? r.strOut.substr(0, r.strOut.find('\n')) : std::string();
}

bool HaveServer() {
    return std::getenv("MIRELO_SOUND_DIR") != nullptr &&
           test::RunProgram("/usr/bin/pactl", {"info"}).nStatus == 0;
}

struct CFormat {
    std::uint32_t dwRate;
    unsigned uBits;
    unsigned nChannels;
    int nRateIndex, nChannelIndex, nBitsIndex; // positions in the record panel's lists
};

std::string Describe(const ::testing::TestParamInfo<CFormat>& info) {
    return std::to_string(info.param.uBits) + "bit" + std::to_string(info.param.nChannels) + "ch" +
           std::to_string(info.param.dwRate);
}

class EditorTake : public ::testing::TestWithParam<CFormat> {
protected:
    void SetUp() override {
        if (!HaveServer()) {
            GTEST_SKIP() << "no private sound server: ./test starts one with scripts/sound-server";
        }
        m_fx.doc.AttachDevices(&m_system, &m_profile);
    }

    // The take in progress in the document's claimed folder; empty while there is none.
    std::string TakePath() {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(m_fx.dir.Path() + "/state", ec)) {
            fs::path path = entry.path() / kRecordingName;
            if (fs::exists(path, ec)) {
                return path.string();
            }
        }
        return {};
    }

    CPaWaveSystem m_system;
    test::CMemoryProfile m_profile;
    CWaveMessageQueue m_window;
    test::CDocFixture m_fx;
};

// While the device records, the file grows in steps, each a valid WAV of the frames recorded so
// far; the whole take is in it once the device stops; adopting the take removes it.
TEST_P(EditorTake, TheTakeReachesItsFileAsItArrives) {
    const CFormat& f = GetParam();
    m_fx.display.m_fields[IDC_RECORD_SECONDS] = "30";
    m_fx.display.m_lists[IDC_RECORD_RATE] = f.nRateIndex;
    m_fx.display.m_lists[IDC_RECORD_CHANNELS] = f.nChannelIndex;
    m_fx.display.m_lists[IDC_RECORD_BITS] = f.nBitsIndex;
    const double dBytesPerSecond = f.dwRate * f.nChannels * f.uBits / 8.0;
    ASSERT_EQ(m_fx.doc.StartRecord(&m_window), 0);
    const std::string strTake = TakePath();
    ASSERT_FALSE(strTake.empty());
    EXPECT_EQ(fs::status(strTake).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    std::set<std::int64_t> sizes;
    double dWorstLag = 0;
    int nPolls = 0;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while ((sizes.size() < 4 || static_cast<double>(*sizes.rbegin()) < 2 * dBytesPerSecond) &&
           std::chrono::steady_clock::now() < deadline) {
        std::uint32_t dwRecorded = 0;
        ASSERT_TRUE(m_fx.doc.GetWave().GetDevicePosition(EWaveKind::Input, dwRecorded));
        const Bytes file = test::ReadFile(strTake);
        const CHeader h = ReadHeader(file);
        ASSERT_GE(h.llData, 0) << "poll " << nPolls << ": " << file.size() << " bytes";
        EXPECT_EQ(h.dwRate, f.dwRate);
        EXPECT_EQ(h.nChannels, f.nChannels);
        EXPECT_EQ(h.wBits, f.uBits);
        EXPECT_EQ(h.llData % (f.nChannels * f.uBits / 8), 0);
        // The peer reads it too, at every poll.
        EXPECT_GE(SoxSeconds(strTake), 0.0) << "poll " << nPolls;
        if (h.llData > 0) {
            sizes.insert(h.llData);
            // Behind the device by what was recorded since the last append.
            dWorstLag =
                std::max(dWorstLag, (dwRecorded - static_cast<double>(h.llData)) / dBytesPerSecond);
        }
        ++nPolls;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_GE(sizes.size(), 4u) << "the file grew in " << sizes.size() << " steps";
    EXPECT_GE(*sizes.rbegin(), 2 * dBytesPerSecond);
    std::printf("[ measured ] %d polls, the file at most %.2f s behind the device\n", nPolls,
                dWorstLag);
    EXPECT_LE(dWorstLag, 1.0);

    EXPECT_EQ(m_fx.doc.StopRecord(), 0);
    CWaveMessageQueue::CMessage message{};
    ASSERT_TRUE(m_window.Wait(10s, message));
    ASSERT_EQ(message.eMessage, EWaveMessage::InputData);
    const std::uint32_t dwBytes = message.pHdr->dwBytesRecorded;
    // Whatever the file holds is the block's, frame for frame.
    const Bytes file = test::ReadFile(strTake);
    const CHeader h = ReadHeader(file);
    ASSERT_GE(h.llData, 0);
    ASSERT_LE(h.llData, dwBytes);
    const std::uint8_t* pBlock = m_fx.doc.LockData();
    EXPECT_TRUE(std::equal(file.begin() + 44, file.begin() + 44 + h.llData, pBlock));
    m_fx.doc.UnlockData();
    m_fx.doc.CloseRecord();
    m_fx.doc.RecordDone(dwBytes);
    EXPECT_EQ(m_fx.doc.GetDataSize(), dwBytes);
    EXPECT_FALSE(fs::exists(strTake));
}

const CFormat kFormats[] = {{8000, 8, 1, 0, 0, 0}, {44100, 16, 2, 5, 1, 1}};
INSTANTIATE_TEST_SUITE_P(Formats, EditorTake, ::testing::ValuesIn(kFormats), Describe);

// An editor's document killed mid-recording: its take stays in its claimed folder as a valid
// WAV, the next start keeps that folder and finds the take among those whose process is gone.
TEST(EditorKilled, TheTakeInProgressOutlivesTheProcess) {
    if (!HaveServer()) {
        GTEST_SKIP() << "no private sound server: ./test starts one with scripts/sound-server";
    }
    test::CTempDir dir;
    const std::string strRoot = dir.File("state");
    // The sound devices are opened in the child alone, which is then killed as a crash would.
    const pid_t pid = fork();
    if (pid == 0) {
        CPaWaveSystem system;
        test::CMemoryProfile profile;
        CWaveMessageQueue window;
        test::CFakeFrameDisplay display;
        CMainFrame frame{display};
        test::CRecordingMessageBox box;
        CSnapshotDir snapshot(strRoot);
        CMireloDoc doc(frame, box, nullptr, snapshot);
        doc.AttachDevices(&system, &profile);
        display.m_fields[IDC_RECORD_SECONDS] = "60";
        display.m_lists[IDC_RECORD_RATE] = 1; // 11025 Hz, mono, 8 bits
        if (doc.StartRecord(&window) != 0) {
            _exit(1);
        }
        for (;;) {
            pause();
        }
    }
    ASSERT_GT(pid, 0);
    std::string strTake;
    std::int64_t llSeen = 0;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (llSeen < 11025 && std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(strRoot, ec)) {
            if (fs::exists(entry.path() / kRecordingName, ec)) {
                strTake = (entry.path() / kRecordingName).string();
                llSeen = std::max<std::int64_t>(ReadHeader(test::ReadFile(strTake)).llData, 0);
            }
        }
        int nStatus = 0;
        ASSERT_EQ(waitpid(pid, &nStatus, WNOHANG), 0) << "the recording did not start";
        std::this_thread::sleep_for(50ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_GE(llSeen, 11025) << "the take never held a second";

    CSnapshotDir next(strRoot);
    next.RemoveStale();
    ASSERT_TRUE(fs::exists(strTake));
    const CHeader h = ReadHeader(test::ReadFile(strTake));
    ASSERT_GE(h.llData, llSeen);
    EXPECT_EQ(h.dwRate, 11025u);
    EXPECT_EQ(h.wBits, 8u);
    EXPECT_GE(SoxSeconds(strTake), 1.0);
    EXPECT_EQ(FfprobeFormat(strTake), "pcm_u8x11025x1");
    int fdRoot = OpenPrivateFolder(strRoot, false);
    ASSERT_GE(fdRoot, 0);
    const std::vector<COrphanTake> aOrphans = FindOrphanTakes(fdRoot);
    close(fdRoot);
    ASSERT_EQ(aOrphans.size(), 1u);
    EXPECT_EQ(strRoot + "/" + aOrphans[0].m_strPath, strTake);
}

struct CliTake : ::testing::Test {
    void SetUp() override {
        if (!HaveServer()) {
            GTEST_SKIP() << "no private sound server: ./test starts one with scripts/sound-server";
        }
        setenv("XDG_STATE_HOME", strState.c_str(), 1);
        // The sound libraries' plugins are unloaded before the tool ends; see RealDeviceTest.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    }
    void TearDown() override { unsetenv("XDG_STATE_HOME"); }

    // The takes in progress in the state folder.
    std::vector<std::string> Takes() {
        std::vector<std::string> aTakes;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(strState + "/mirelo/recordings", ec)) {
            if (entry.path().filename().string().rfind(kTakePrefix, 0) == 0) {
                aTakes.push_back(entry.path().string());
            }
        }
        return aTakes;
    }

    test::CTempDir dir;
    std::string strState = dir.Path() + "/state";
    std::string strCli = test::BuiltProgram("src/cli/mirelo-cli");
};

// An hour's recording killed once its take holds two seconds: the file grew in pieces, stays,
// a valid WAV of at least that much, and is then a take whose process is gone.
TEST_F(CliTake, AKilledRecordLeavesItsTakeAsAValidWave) {
    const std::uint32_t dwBytesPerSecond = 11025 * 2;
    test::CBackground recorder(strCli, {"record", dir.File("out.wav"), "--seconds", "3600",
                                        "--rate", "11025", "--channels", "1", "--bits", "16"});
    ASSERT_TRUE(recorder.IsRunning());
    std::string strTake;
    std::int64_t llSeen = 0;
    std::set<std::int64_t> sizes;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (llSeen < 2 * dwBytesPerSecond && std::chrono::steady_clock::now() < deadline) {
        std::vector<std::string> aTakes = Takes();
        if (aTakes.size() == 1) {
            strTake = aTakes[0];
            const CHeader h = ReadHeader(test::ReadFile(strTake));
            ASSERT_GE(h.llData, 0);
            llSeen = h.llData;
            sizes.insert(llSeen);
        }
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_GE(llSeen, 2 * dwBytesPerSecond) << "the take never held two seconds";
    EXPECT_EQ(recorder.Stop(SIGKILL), -1);
    // It grew in pieces while the recording ran.
    EXPECT_GE(sizes.size(), 3u);
    const std::string strName = fs::path(strTake).filename().string();
    EXPECT_EQ(strName.rfind(kTakePrefix, 0), 0u);

    const Bytes file = test::ReadFile(strTake);
    const CHeader h = ReadHeader(file);
    ASSERT_GE(h.llData, llSeen);
    EXPECT_EQ(h.dwRate, 11025u);
    EXPECT_EQ(h.nChannels, 1u);
    EXPECT_EQ(h.wBits, 16u);
    EXPECT_GE(SoxSeconds(strTake), 2.0);
    EXPECT_EQ(FfprobeFormat(strTake), "pcm_s16lex11025x1");
    EXPECT_FALSE(fs::exists(dir.File("out.wav")));

    int fdRoot = OpenPrivateFolder(strState + "/mirelo", false);
    ASSERT_GE(fdRoot, 0);
    const std::vector<COrphanTake> aOrphans = FindOrphanTakes(fdRoot);
    close(fdRoot);
    ASSERT_EQ(aOrphans.size(), 1u);
    EXPECT_EQ(aOrphans[0].m_strPath, std::string(kTakesFolder) + "/" + strName);
    // Nothing for a repair to mend: the header already names whole frames.
    int fd = open(strTake.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(RepairStreamedWave(fd));
    close(fd);
    EXPECT_EQ(ReadHeader(test::ReadFile(strTake)).llData, h.llData);
}

// A take that ends normally is moved to OUT (the very file, renamed), with the mode a save
// would give it, and nothing is left behind; a link at OUT is followed as a save follows it.
TEST_F(CliTake, AFinishedRecordMovesItsTakeToOut) {
    const mode_t nMask = umask(022);
    umask(nMask);
    struct CCase {
        const char* pszName;
        std::function<void(const std::string&)> prepare;
        unsigned uMode;
        bool bRenamed;
    };
    const std::string strTarget = dir.File("target.wav");
    const CCase aCases[] = {
        {"new file", [](const std::string&) {}, 0666u & ~nMask, true},
        {"replaced file",
         [](const std::string& strOut) {
             test::WriteFile(strOut, {1, 2, 3});
             chmod(strOut.c_str(), 0640);
         },
         0640u, true},
        {"link to a file",
         [&](const std::string& strOut) {
             test::WriteFile(strTarget, {1, 2, 3});
             chmod(strTarget.c_str(), 0604);
             ASSERT_EQ(symlink(strTarget.c_str(), strOut.c_str()), 0);
         },
         0604u, false},
    };
    int n = 0;
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        const std::string strOut = dir.File("out" + std::to_string(n++) + ".wav");
        c.prepare(strOut);
        test::CRunResult r;
        std::thread recorder([&] {
            r = test::RunProgram(strCli, {"record", strOut, "--seconds", "1", "--rate", "8000"},
                                 {"XDG_STATE_HOME=" + strState});
        });
        // The take's file while it records.
        ino_t nTake = 0;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (nTake == 0 && std::chrono::steady_clock::now() < deadline) {
            for (const std::string& strTake : Takes()) {
                struct stat st {};
                if (stat(strTake.c_str(), &st) == 0) {
                    nTake = st.st_ino;
                }
            }
            std::this_thread::sleep_for(10ms);
        }
        recorder.join();
        ASSERT_EQ(r.nStatus, 0) << r.strErr;
        EXPECT_EQ(r.strErr, "");
        EXPECT_NE(nTake, 0u);
        const std::string strWritten = fs::is_symlink(strOut) ? strTarget : strOut;
        struct stat st {};
        ASSERT_EQ(stat(strWritten.c_str(), &st), 0);
        EXPECT_EQ(st.st_ino == nTake, c.bRenamed);
        const CHeader h = ReadHeader(test::ReadFile(strWritten));
        EXPECT_EQ(h.llData, 8000 * 2); // 16-bit mono, the record panel's default bits
        EXPECT_DOUBLE_EQ(SoxSeconds(strWritten), 1.0);
        EXPECT_EQ(st.st_mode & 07777, c.uMode);
        EXPECT_TRUE(Takes().empty());
    }
    EXPECT_TRUE(fs::is_symlink(dir.File("out2.wav")));
}

} // namespace
} // namespace mirelo
