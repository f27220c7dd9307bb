// mirelo-cli devices, play and record against the private sound server of ./test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "audio/SecondServer.h"
#include "support/Background.h"
#include "support/Subprocess.h"
#include "support/ToneFinder.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using test::Bytes;
using test::CSecondServer;
using namespace std::chrono_literals;

// A 440 Hz sine at half scale, 16-bit stereo at 44100 Hz.
Bytes Tone(double dSeconds) {
    std::vector<std::int16_t> aSamples;
    for (int i = 0; i < static_cast<int>(44100 * dSeconds); ++i) {
        auto s =
            static_cast<std::int16_t>(std::lround(16383 * std::sin(2 * M_PI * 440 * i / 44100.0)));
        aSamples.push_back(s);
        aSamples.push_back(s);
    }
    return test::PcmWave(2, 44100, 16, test::Samples16(aSamples));
}

struct CliDevices : ::testing::Test {
    void SetUp() override {
        // The sound libraries' plugins are unloaded before the tool ends; see RealDeviceTest.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    }
    test::CRunResult Run(const std::vector<std::string>& aArgs) {
        return test::RunProgram(strCli, aArgs, {strState});
    }
    // The data chunk of a WAV file the tool wrote: 44 bytes of header in this layout.
    Bytes DataOf(const Bytes& file) { return Bytes(file.begin() + 44, file.end()); }

    test::CTempDir dir;
    std::string strState = "XDG_STATE_HOME=" + dir.Path() + "/state";
    std::string strCli = test::BuiltProgram("src/cli/mirelo-cli");
};

TEST_F(CliDevices, AMissingSoundServerNeitherHangsNorFillsTheConsole) {
    test::WriteFile(dir.File("a.wav"), Tone(0.2));
    const std::vector<std::string> aCommands[] = {
        {"devices"},
        {"play", dir.File("a.wav")},
        {"record", dir.File("o.wav"), "--seconds", "1"},
    };
    for (const auto& command : aCommands) {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> aArgs = {"PULSE_SERVER=unix:" + dir.File("no-server"), strState,
                                          strCli};
        aArgs.insert(aArgs.end(), command.begin(), command.end());
        auto start = std::chrono::steady_clock::now();
        auto r = test::RunProgram("/usr/bin/env", aArgs);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        if (command[0] == "devices") {
            EXPECT_EQ(r.nStatus, 0);
            EXPECT_EQ(r.strErr, "");
        } else {
            // Only the tool's own line says why; nothing from the sound libraries.
            EXPECT_EQ(r.nStatus, 1);
            EXPECT_EQ(std::count(r.strErr.begin(), r.strErr.end(), '\n'), 1) << r.strErr;
        }
    }
}

struct CliOnServer : CliDevices {
    void SetUp() override {
        CliDevices::SetUp();
        if (std::getenv("MIRELO_SOUND_DIR") == nullptr) {
            GTEST_SKIP() << "no private sound server: ./test starts one with scripts/sound-server";
        }
    }
};

TEST_F(CliDevices, BadOptionsAreUsageErrors) {
    test::WriteFile(dir.File("a.wav"), Tone(0.1));
    const std::vector<std::string> aCases[] = {
        {"record", dir.File("o.wav")},
        {"record", dir.File("o.wav"), "--seconds", "1", "--rate", "12345"},
        {"record", dir.File("o.wav"), "--seconds", "1", "--bits", "24"},
        {"record", dir.File("o.wav"), "--seconds", "1", "--channels", "3"},
        {"play", dir.File("a.wav"), "--device", "x"},
        {"play"},
        {"devices", "extra"},
    };
    for (const auto& args : aCases) {
        SCOPED_TRACE(args[0] + " " + (args.size() > 2 ? args[2] : ""));
        EXPECT_EQ(Run(args).nStatus, 2);
    }
}

TEST_F(CliDevices, RecordChecksItsOutputAndLengthBeforeRecording) {
    struct CCase {
        const char* pszName;
        std::vector<std::string> aArgs;
        int nStatus;
        const char* pszSays;
    };
    const CCase aCases[] = {
        {"not a WAV name", {"record", dir.File("o.txt"), "--seconds", "1"}, 2, ".wav"},
        {"no such folder",
         {"record", dir.File("missing/o.wav"), "--seconds", "1"},
         1,
         "does not exist"},
        {"a negative length", {"record", dir.File("o.wav"), "--seconds", "-1"}, 2, "--seconds"},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        // With no sound server, whatever got past the checks could not record either.
        std::vector<std::string> aArgs = {"PULSE_SERVER=unix:" + dir.File("no-server"), strState,
                                          strCli};
        aArgs.insert(aArgs.end(), c.aArgs.begin(), c.aArgs.end());
        auto r = test::RunProgram("/usr/bin/env", aArgs);
        EXPECT_EQ(r.nStatus, c.nStatus) << r.strErr;
        EXPECT_NE(r.strErr.find(c.pszSays), std::string::npos) << r.strErr;
        EXPECT_EQ(r.strErr.find("録音時間が長すぎます。"), std::string::npos) << r.strErr;
        EXPECT_EQ(r.strErr.find("sound server"), std::string::npos) << r.strErr;
    }
}

TEST_F(CliDevices, WithoutASoundServerTheToolSaysSo) {
    test::WriteFile(dir.File("a.wav"), Tone(0.2));
    for (const auto& command :
         {std::vector<std::string>{"play", dir.File("a.wav")},
          std::vector<std::string>{"record", dir.File("o.wav"), "--seconds", "1"}}) {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> aArgs = {"PULSE_SERVER=unix:" + dir.File("no-server"), strState,
                                          strCli};
        aArgs.insert(aArgs.end(), command.begin(), command.end());
        auto r = test::RunProgram("/usr/bin/env", aArgs);
        EXPECT_EQ(r.nStatus, 1);
        EXPECT_NE(r.strErr.find("is the sound server running?"), std::string::npos) << r.strErr;
    }
}

// The record panel's refusals are bad usage, named by the option, before any device is opened.
// 24348 s of 44100 Hz 16-bit stereo is 24348 x 176400 = 4294987200 bytes, past 2^32 - 1.
TEST_F(CliDevices, ARefusedRecordLengthIsBadUsageNamingTheOption) {
    struct CCase {
        std::vector<std::string> aOptions;
        const char* pszMessage;
    };
    const CCase aCases[] = {
        {{"--seconds", "0"}, "０は無効です。"},
        {{"--seconds", "100000"}, "録音時間が長すぎます。"},
        {{"--seconds", "24348", "--rate", "44100", "--channels", "2"}, "録音時間が長すぎます。"},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.aOptions[1]);
        std::vector<std::string> aArgs = {"record", dir.File("o.wav")};
        aArgs.insert(aArgs.end(), c.aOptions.begin(), c.aOptions.end());
        auto r = Run(aArgs);
        EXPECT_EQ(r.nStatus, 2);
        EXPECT_EQ(r.strErr.substr(0, r.strErr.find('\n') + 1),
                  std::string("mirelo-cli record: --seconds: ") + c.pszMessage + "\n");
        EXPECT_NE(r.strErr.find("\nusage: mirelo-cli record OUT --seconds N"), std::string::npos)
            << r.strErr;
        EXPECT_FALSE(std::filesystem::exists(dir.File("o.wav")));
    }
}

TEST_F(CliOnServer, DevicesListsBothKindsEndingWithWaveMapper) {
    auto r = Run({"devices"});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    std::size_t iInput = r.strOut.find("input devices:\n");
    std::size_t iOutput = r.strOut.find("output devices:\n");
    ASSERT_EQ(iInput, 0u);
    ASSERT_NE(iOutput, std::string::npos);
    EXPECT_NE(r.strOut.find("  0: pulse\n"), std::string::npos) << r.strOut;
    EXPECT_NE(r.strOut.rfind("  -1: Wave Mapper\noutput devices:\n"), std::string::npos);
    EXPECT_EQ(r.strOut.substr(r.strOut.size() - 18), "  -1: Wave Mapper\n");
}

TEST_F(CliOnServer, PlayReturnsOnceTheSoundHasPlayed) {
    test::WriteFile(dir.File("a.wav"), Tone(1.0));
    auto start = std::chrono::steady_clock::now();
    auto r = Run({"play", dir.File("a.wav"), "--frames", "0:22050"});
    double dElapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_GE(dElapsed, 0.5);
    EXPECT_LT(dElapsed, 3.0);
    EXPECT_EQ(Run({"play", dir.File("a.wav"), "--device", "99"}).nStatus, 1);
}

TEST_F(CliOnServer, ADeviceNumberNotListedIsNamed) {
    test::WriteFile(dir.File("a.wav"), Tone(0.2));
    struct CCase {
        std::vector<std::string> aArgs;
        const char* pszSays;
    };
    const CCase aCases[] = {
        {{"play", dir.File("a.wav"), "--device", "5"}, "there is no output device 5"},
        {{"record", dir.File("o.wav"), "--seconds", "1", "--device", "5"},
         "there is no input device 5"},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.aArgs[0]);
        auto r = Run(c.aArgs);
        EXPECT_EQ(r.nStatus, 1);
        EXPECT_NE(r.strErr.find(c.pszSays), std::string::npos) << r.strErr;
        EXPECT_NE(r.strErr.find("mirelo-cli devices"), std::string::npos) << r.strErr;
    }
}

// Fifty minutes of 44100 Hz 16-bit stereo is 536961600 bytes, whose size once wrapped in 32
// bits: the device then wrote past a block of 90688 bytes.
TEST_F(CliOnServer, ALongRecordingIsRecordedIntoABlockOfItsSize) {
    setenv("XDG_STATE_HOME", (dir.Path() + "/state").c_str(), 1);
    test::CBackground recorder(strCli, {"record", dir.File("long.wav"), "--seconds", "3044",
                                        "--rate", "44100", "--channels", "2", "--bits", "16"});
    ASSERT_TRUE(recorder.IsRunning());
    // Long enough for the device to fill more than the wrapped block held (0.51 s), also on a
    // busy machine where the tool takes a while to start.
    std::this_thread::sleep_for(4000ms);
    EXPECT_EQ(recorder.Stop(SIGINT), 0);
    Bytes file = test::ReadFile(dir.File("long.wav"));
    ASSERT_GT(file.size(), 44u);
    EXPECT_GT(file.size() - 44, 90688u);
}

TEST_F(CliOnServer, ARecordingThatCannotBeSavedIsKeptInTheStateFolder) {
    std::filesystem::create_directories(dir.File("takes"));
    std::thread remover([this] {
        // Well after the tool has checked the folder, well before the take ends.
        std::this_thread::sleep_for(1500ms);
        std::filesystem::remove_all(dir.File("takes"));
    });
    auto r = Run({"record", dir.File("takes/o.wav"), "--seconds", "4", "--rate", "8000"});
    remover.join();
    EXPECT_EQ(r.nStatus, 1);
    std::string strFolder = dir.Path() + "/state/mirelo/recordings/";
    std::size_t iAt = r.strErr.find("the recording is kept in " + strFolder);
    ASSERT_NE(iAt, std::string::npos) << r.strErr;
    std::string strKept = r.strErr.substr(iAt + 25, r.strErr.find('\n', iAt) - iAt - 25);
    EXPECT_EQ(strKept.substr(strKept.size() - 4), ".wav");
    Bytes file = test::ReadFile(strKept);
    EXPECT_EQ(file.size(), 44u + 4 * 8000 * 2);
    EXPECT_EQ((std::filesystem::status(strFolder).permissions() & std::filesystem::perms::all),
              std::filesystem::perms::owner_all);
}

// Lines of stderr that do not start with the tool's name (the sound libraries' own, above all).
std::vector<std::string> LinesNotTheTools(const std::string& strErr,
                                          const std::string& strCommand) {
    std::vector<std::string> aLines;
    std::istringstream in(strErr);
    for (std::string strLine; std::getline(in, strLine);) {
        if (strLine.rfind("mirelo-cli: ", 0) != 0 &&
            strLine.rfind("mirelo-cli " + strCommand + ": ", 0) != 0) {
            aLines.push_back(strLine);
        }
    }
    return aLines;
}

// Ended a second into a ten-second recording.
TEST_F(CliOnServer, ARecordingWhoseSoundServerEndsKeepsThePartAndFails) {
    CSecondServer server;
    if (!server.IsRunning()) {
        GTEST_SKIP() << "a second sound server did not start: " << server.Why();
    }
    test::CRunResult r;
    std::thread recorder([&] {
        r = test::RunProgram("/usr/bin/env",
                             server.On({strState, strCli, "record", dir.File("cut.wav"),
                                        "--seconds", "10", "--rate", "8000"}));
    });
    // The server's own anchor records from it too: the tool's recording is a second source
    // output.
    server.WaitForStreams("source-outputs", 2);
    std::this_thread::sleep_for(1000ms);
    server.End();
    recorder.join();

    EXPECT_EQ(r.nStatus, 1) << r.strErr;
    EXPECT_NE(r.strErr.find("the input device stopped after "), std::string::npos) << r.strErr;
    EXPECT_EQ(LinesNotTheTools(r.strErr, "record"), std::vector<std::string>{}) << r.strErr;
    EXPECT_NE(r.strErr.find("of 10 seconds; the part recorded is saved in " + dir.File("cut.wav")),
              std::string::npos)
        << r.strErr;
    Bytes file = test::ReadFile(dir.File("cut.wav"));
    ASSERT_GT(file.size(), 44u);
    EXPECT_LT(file.size() - 44, 10u * 8000 * 2);
}

// Ended a second into a ten-second playback: the sound did not play to its end, and the tool
// says so instead of ending as if it had.
TEST_F(CliOnServer, APlaybackWhoseSoundServerEndsFails) {
    CSecondServer server;
    if (!server.IsRunning()) {
        GTEST_SKIP() << "a second sound server did not start: " << server.Why();
    }
    test::WriteFile(dir.File("long.wav"), Tone(10.0));
    test::CRunResult r;
    std::thread player([&] {
        r = test::RunProgram("/usr/bin/env",
                             server.On({strState, strCli, "play", dir.File("long.wav")}));
    });
    server.WaitForStreams("sink-inputs", 1);
    std::this_thread::sleep_for(1000ms);
    server.End();
    player.join();

    EXPECT_EQ(r.nStatus, 1) << r.strErr;
    EXPECT_NE(r.strErr.find("mirelo-cli play: the output device stopped after "), std::string::npos)
        << r.strErr;
    EXPECT_NE(r.strErr.find(" of 10.00 seconds"), std::string::npos) << r.strErr;
    EXPECT_EQ(LinesNotTheTools(r.strErr, "play"), std::vector<std::string>{}) << r.strErr;
}

// The seconds of the tone (16-bit stereo at 44100 Hz) a monitor capture holds, from its first
// frame that is not silent to its last.
double ToneSecondsIn(const Bytes& capture) {
    std::size_t iFirst = std::string::npos;
    std::size_t iLast = 0;
    for (std::size_t i = 0; i + 4 <= capture.size(); i += 4) {
        if (capture[i] != 0 || capture[i + 1] != 0 || capture[i + 2] != 0 || capture[i + 3] != 0) {
            iFirst = std::min(iFirst, i);
            iLast = i;
        }
    }
    return iFirst == std::string::npos
               ? 0.0
               : static_cast<double>(iLast - iFirst) / 4.0 / 44100 + 1.0 / 44100;
}

// Ended once two seconds of the tone have reached the server's monitor: the seconds the tool
// reports are those heard. The lower bound is what the monitor had before the end, less one of
// the device's 25 ms buffers; the upper bound what it holds in the end, plus what the server
// queues beyond the latency the device reports (about 0.1 s here). The bytes handed to the device
// exceed what was heard by the stream's whole latency (at least 0.1 s) on top of that.
TEST_F(CliOnServer, APlaybackCutByItsServerSaysHowMuchWasHeard) {
    CSecondServer server;
    if (!server.IsRunning()) {
        GTEST_SKIP() << "a second sound server did not start: " << server.Why();
    }
    test::WriteFile(dir.File("long.wav"), Tone(10.0));
    const std::string strHeard = dir.File("heard.raw");
    test::CBackground monitor(
        "/usr/bin/env", server.On({"parec", "-d", "test_sink.monitor", "--format=s16le",
                                   "--rate=44100", "--channels=2", "--latency-msec=20", strHeard}));
    ASSERT_TRUE(monitor.IsRunning());
    test::CRunResult r;
    std::thread player([&] {
        r = test::RunProgram("/usr/bin/env",
                             server.On({strState, strCli, "play", dir.File("long.wav")}));
    });
    double dSeen = 0.0;
    for (auto deadline = std::chrono::steady_clock::now() + 60s;
         dSeen < 2.0 && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(5ms);
        dSeen = std::filesystem::exists(strHeard) ? ToneSecondsIn(test::ReadFile(strHeard)) : 0.0;
    }
    server.End();
    player.join();
    monitor.Stop(SIGTERM);
    ASSERT_GE(dSeen, 2.0) << "the tone never reached the monitor";
    const double dFinal = ToneSecondsIn(test::ReadFile(strHeard));

    EXPECT_EQ(r.nStatus, 1) << r.strErr;
    const std::string strSays = "mirelo-cli play: the output device stopped after ";
    const std::size_t iAt = r.strErr.find(strSays);
    ASSERT_NE(iAt, std::string::npos) << r.strErr;
    const double dReported = std::stod(r.strErr.substr(iAt + strSays.size()));
    EXPECT_GE(dReported, dSeen - 0.03) << r.strErr;
    EXPECT_LE(dReported, dFinal + 0.15) << r.strErr << "heard: " << dFinal << " s";
    EXPECT_EQ(LinesNotTheTools(r.strErr, "play"), std::vector<std::string>{}) << r.strErr;
}

TEST_F(CliOnServer, PlayUsesTheEditorsSavedDeviceUnlessOneIsGiven) {
    test::WriteFile(dir.File("a.wav"), Tone(0.2));
    std::string strIni = "[WAV Config]\nWavOutDevice=99\n";
    std::filesystem::create_directories(dir.File("config/mirelo"));
    test::WriteFile(dir.File("config/mirelo/mirelo.ini"), Bytes(strIni.begin(), strIni.end()));
    std::string strConfig = "XDG_CONFIG_HOME=" + dir.Path() + "/config";
    EXPECT_EQ(test::RunProgram(strCli, {"play", dir.File("a.wav")}, {strState, strConfig}).nStatus,
              1);
    EXPECT_EQ(test::RunProgram(strCli, {"play", dir.File("a.wav"), "--device", "-1"},
                               {strState, strConfig})
                  .nStatus,
              0);
    Bytes after = test::ReadFile(dir.File("config/mirelo/mirelo.ini"));
    EXPECT_EQ(std::string(after.begin(), after.end()), strIni); // the tool writes no settings
}

TEST_F(CliOnServer, RecordStoppedByCtrlCKeepsWhatWasRecorded) {
    test::WriteFile(dir.File("tone.wav"), Tone(4.0));
    test::CBackground player("paplay", {dir.File("tone.wav")});
    std::this_thread::sleep_for(300ms);
    setenv("XDG_STATE_HOME", (dir.Path() + "/state").c_str(), 1);
    test::CBackground recorder(strCli, {"record", dir.File("rec.wav"), "--seconds", "60", "--rate",
                                        "11025", "--channels", "1", "--bits", "16"});
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(recorder.IsRunning());
    std::this_thread::sleep_for(2000ms);
    EXPECT_EQ(recorder.Stop(SIGINT), 0);
    double dElapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    player.Stop(SIGTERM);
    Bytes file = test::ReadFile(dir.File("rec.wav"));
    ASSERT_GT(file.size(), 44u);
    Bytes expectedHeader = test::PcmWave(1, 11025, 16, Bytes(file.size() - 44, 0));
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 44, expectedHeader.begin()));
    Bytes data = DataOf(file);
    // What was recorded between the tool's start-up (slow on a busy machine) and the stop.
    double dSeconds = static_cast<double>(data.size()) / (11025.0 * 2);
    EXPECT_GT(dSeconds, 0.5);
    EXPECT_LT(dSeconds, dElapsed);
    test::CTone tone = test::FindTone(test::Channel(data.data(), data.size(), 16, 1, 0), 11025);
    EXPECT_NEAR(tone.dHertz, 440, 3);
}

} // namespace
} // namespace mirelo
