// mirelo-cli devices, play and record against the private sound server of ./test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/Background.h"
#include "support/Subprocess.h"
#include "support/ToneFinder.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

using test::Bytes;
using namespace std::chrono_literals;

// A 440 Hz sine at half scale, 16-bit stereo at 44100 Hz.
Bytes Tone(double dSeconds) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < static_cast<int>(44100 * dSeconds); ++i) {
        auto s =
            static_cast<std::int16_t>(std::lround(16383 * std::sin(2 * M_PI * 440 * i / 44100.0)));
        samples.push_back(s);
        samples.push_back(s);
    }
    return test::PcmWave(2, 44100, 16, test::Samples16(samples));
}

struct CliDevices : ::testing::Test {
    void SetUp() override {
        // The sound libraries' plugins are unloaded before the tool ends; see RealDeviceTest.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    }
    test::CRunResult Run(const std::vector<std::string>& args) {
        return test::RunProgram(strCli, args, {strState});
    }
    // The data chunk of a WAV file the tool wrote: 44 bytes of header in this layout.
    Bytes DataOf(const Bytes& file) { return Bytes(file.begin() + 44, file.end()); }

    test::CTempDir dir;
    std::string strState = "XDG_STATE_HOME=" + dir.Path() + "/state";
    std::string strCli = test::BuiltProgram("src/cli/mirelo-cli");
};

TEST_F(CliDevices, AMissingSoundServerNeitherHangsNorFillsTheConsole) {
    test::WriteFile(dir.File("a.wav"), Tone(0.2));
    const std::vector<std::string> commands[] = {
        {"devices"},
        {"play", dir.File("a.wav")},
        {"record", dir.File("o.wav"), "--seconds", "1"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> args = {"PULSE_SERVER=unix:" + dir.File("no-server"), strState,
                                         strCli};
        args.insert(args.end(), command.begin(), command.end());
        auto start = std::chrono::steady_clock::now();
        auto r = test::RunProgram("/usr/bin/env", args);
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
    const std::vector<std::string> cases[] = {
        {"record", dir.File("o.wav")},
        {"record", dir.File("o.wav"), "--seconds", "1", "--rate", "12345"},
        {"record", dir.File("o.wav"), "--seconds", "1", "--bits", "24"},
        {"record", dir.File("o.wav"), "--seconds", "1", "--channels", "3"},
        {"play", dir.File("a.wav"), "--device", "x"},
        {"play"},
        {"devices", "extra"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + (args.size() > 2 ? args[2] : ""));
        EXPECT_EQ(Run(args).nStatus, 2);
    }
}

TEST_F(CliDevices, ARefusedRecordLengthIsShownAndFails) {
    auto r = Run({"record", dir.File("o.wav"), "--seconds", "0"});
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("０は無効です。"), std::string::npos) << r.strErr;
}

TEST_F(CliOnServer, DevicesListsBothKindsEndingWithWaveMapper) {
    auto r = Run({"devices"});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    std::size_t nInput = r.strOut.find("input devices:\n");
    std::size_t nOutput = r.strOut.find("output devices:\n");
    ASSERT_EQ(nInput, 0u);
    ASSERT_NE(nOutput, std::string::npos);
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
    double dSeconds = data.size() / (11025.0 * 2);
    EXPECT_GT(dSeconds, 0.5);
    EXPECT_LT(dSeconds, dElapsed);
    test::CTone tone = test::FindTone(test::Channel(data.data(), data.size(), 16, 1, 0), 11025);
    EXPECT_NEAR(tone.dHertz, 440, 3);
}

} // namespace
} // namespace mirelo
