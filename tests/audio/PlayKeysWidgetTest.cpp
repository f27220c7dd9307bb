// Space in the editor's view, heard on the private sound server of ./test: the null sink's
// monitor is recorded while the view plays from the cursor to the end, or until Space again.

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "app/EditorFixture.h"
#include "platform/portaudio/PaWaveSystem.h"
#include "support/Background.h"
#include "support/Subprocess.h"
#include "support/ToneFinder.h"

// The sound libraries' plugins are unloaded before the process ends; see RealDeviceTest.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace mirelo {
namespace {

constexpr std::uint32_t kRate = 22050;

// A 440 Hz sine at half scale, 16-bit mono.
test::Bytes Sine(double dSeconds) {
    test::Bytes out;
    const auto nFrames = static_cast<std::size_t>(kRate * dSeconds);
    for (std::size_t i = 0; i < nFrames; ++i) {
        const double d = 0.5 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / kRate);
        const auto s = static_cast<std::int16_t>(std::lround(32767 * d));
        out.push_back(static_cast<std::uint8_t>(s));
        out.push_back(static_cast<std::uint8_t>(s >> 8));
    }
    return out;
}

bool WaitFor(const std::function<bool()>& condition, int nSeconds = 10) {
    for (int i = 0; i < nSeconds * 100 && !condition(); ++i) {
        QTest::qWait(10);
    }
    return condition();
}

std::uintmax_t FileSize(const std::string& strPath) {
    std::error_code ec;
    const std::uintmax_t n = std::filesystem::file_size(strPath, ec);
    return ec ? 0 : n;
}

class PlayKeysWidget : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("MIRELO_SOUND_DIR") == nullptr) {
            GTEST_SKIP() << "no private sound server: ./test starts one with scripts/sound-server";
        }
        if (test::RunProgram("/usr/bin/pactl", {"info"}).nStatus != 0) {
            GTEST_SKIP() << "the private sound server does not answer (pactl info failed)";
        }
        ASSERT_TRUE(m_f.Start());
    }

    // Opens the tone, gives the view the keyboard and starts recording the sink's monitor.
    void OpenAndListen(double dSeconds) {
        ASSERT_TRUE(
            m_f.m_app.OpenDocumentFile(m_f.MakeWav("tone.wav", 1, kRate, 16, Sine(dSeconds))));
        m_f.Idle();
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == m_f.Client(); }));
        m_strRaw = m_f.m_dir.File("monitor.raw");
        m_pRecorder = std::make_unique<test::CBackground>(
            "parecord",
            std::vector<std::string>{"--raw", "--format=s16le", "--rate=44100", "--channels=1",
                                     "-d", "test_sink.monitor", m_strRaw});
        ASSERT_TRUE(m_pRecorder->IsRunning());
        // The monitor runs at real time: once bytes arrive, the recorder hears the sink.
        ASSERT_TRUE(WaitFor([&] { return FileSize(m_strRaw) > 0; }));
    }

    // Stops the recorder once it has recorded a quarter second after the playback ended, and
    // finds the tone in what it heard.
    test::CTone Heard() {
        const std::uintmax_t nAtEnd = FileSize(m_strRaw);
        EXPECT_TRUE(WaitFor([&] { return FileSize(m_strRaw) >= nAtEnd + 44100 * 2 / 4; }));
        m_pRecorder->Stop(SIGTERM);
        const test::Bytes heard = test::ReadFile(m_strRaw);
        return test::FindTone(test::Channel(heard.data(), heard.size(), 16, 1, 0), 44100);
    }

    CPaWaveSystem m_system; // outlives the editor, whose document holds the device
    test::CEditorFixture m_f{m_system};
    std::string m_strRaw;
    std::unique_ptr<test::CBackground> m_pRecorder;
};

TEST_F(PlayKeysWidget, SpacePlaysFromTheCursorToTheEnd) {
    OpenAndListen(1.0);
    CMireloView& view = m_f.m_app.GetView();
    CMireloDoc& doc = m_f.m_app.GetDocument();
    view.m_nCursorFrame = kRate * 6 / 10; // 0.6 s
    QTest::keyClick(m_f.Client(), Qt::Key_Space);
    ASSERT_EQ(view.m_nTransport, 2);
    ASSERT_TRUE(doc.IsDeviceOpen());
    // The device plays the 0.4 s after the cursor and reports its end to the view.
    ASSERT_TRUE(WaitFor([&] { return view.m_nTransport == 0 && !doc.IsDeviceOpen(); }));
    const test::CTone tone = Heard();
    EXPECT_NEAR(tone.dHertz, 440, 3);
    EXPECT_NEAR(tone.dSeconds, 0.4, 0.05);
    EXPECT_NEAR(tone.dPeak, 0.5, 0.05);
}

TEST_F(PlayKeysWidget, SpaceAgainStopsThePlayback) {
    OpenAndListen(4.0);
    CMireloView& view = m_f.m_app.GetView();
    CMireloDoc& doc = m_f.m_app.GetDocument();
    QTest::keyClick(m_f.Client(), Qt::Key_Space);
    ASSERT_EQ(view.m_nTransport, 2);
    // A quarter second heard, then Space.
    ASSERT_TRUE(WaitFor([&] {
        std::uint32_t dwBytes = 0;
        return doc.GetWave().GetDevicePosition(EWaveKind::Output, dwBytes) &&
               dwBytes >= kRate * 2 / 4;
    }));
    QTest::keyClick(m_f.Client(), Qt::Key_Space);
    EXPECT_EQ(view.m_nTransport, 0);
    ASSERT_TRUE(WaitFor([&] { return !doc.IsDeviceOpen(); }));
    m_f.Idle();
    EXPECT_TRUE(m_f.Enabled(ID_PCM_PLAY));
    EXPECT_FALSE(m_f.Enabled(ID_PCM_STOP));
    const test::CTone tone = Heard();
    EXPECT_NEAR(tone.dHertz, 440, 3);
    EXPECT_GE(tone.dSeconds, 0.2);
    EXPECT_LT(tone.dSeconds, 2.0) << "the rest of the 4 s was not played";
}

} // namespace
} // namespace mirelo
