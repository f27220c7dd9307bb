// Recording and playing through the real device layer against the private sound server that
// ./test starts (scripts/sound-server): the null sink's monitor is what the recorder hears, and
// its remapped source is the default input.

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/WaveMessageQueue.h"
#include "platform/portaudio/PaWaveSystem.h"
#include "support/Background.h"
#include "support/DocFixture.h"
#include "support/MemoryProfile.h"
#include "support/Subprocess.h"
#include "support/ToneFinder.h"

// PortAudio's ALSA plugins are unloaded before the process ends, so the leak checker cannot
// attribute what they keep; their leaks are not ours to chase.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace mirelo {
namespace {

using test::Bytes;
using namespace std::chrono_literals;

struct CFormat {
    std::uint32_t dwRate;
    unsigned uBits;
    unsigned nChannels;
    int nRateIndex, nChannelIndex, nBitsIndex; // positions in the record panel's lists
};

const CFormat kFormats[] = {{8000, 8, 1, 0, 0, 0}, {44100, 16, 2, 5, 1, 1}};

void PrintTo(const CFormat& f, std::ostream* pOut) {
    *pOut << f.uBits << "-bit " << f.nChannels << " channel(s) " << f.dwRate << " Hz";
}

std::string Describe(const ::testing::TestParamInfo<CFormat>& info) {
    return std::to_string(info.param.uBits) + "bit" + std::to_string(info.param.nChannels) + "ch" +
           std::to_string(info.param.dwRate);
}

// A sine of dHertz at half scale, every channel alike.
Bytes Sine(const CFormat& f, double dHertz, double dSeconds) {
    Bytes out;
    auto nFrames = static_cast<std::size_t>(f.dwRate * dSeconds);
    for (std::size_t i = 0; i < nFrames; ++i) {
        double d = 0.5 * std::sin(2 * M_PI * dHertz * static_cast<double>(i) / f.dwRate);
        for (unsigned c = 0; c < f.nChannels; ++c) {
            if (f.uBits == 8) {
                out.push_back(static_cast<std::uint8_t>(std::lround(128 + 127 * d)));
            } else {
                auto s = static_cast<std::int16_t>(std::lround(32767 * d));
                out.push_back(static_cast<std::uint8_t>(s));
                out.push_back(static_cast<std::uint8_t>(s >> 8));
            }
        }
    }
    return out;
}

class RealDevice : public ::testing::TestWithParam<CFormat> {
protected:
    void SetUp() override {
        if (std::getenv("MIRELO_SOUND_DIR") == nullptr) {
            GTEST_SKIP() << "no private sound server: ./test starts one with scripts/sound-server";
        }
        if (test::RunProgram("/usr/bin/pactl", {"info"}).nStatus != 0) {
            GTEST_SKIP() << "the private sound server does not answer (pactl info failed)";
        }
        m_fx.doc.AttachDevices(&m_system, &m_profile);
    }

    CWaveMessageQueue::CMessage WaitForMessage() {
        CWaveMessageQueue::CMessage message{};
        EXPECT_TRUE(m_window.Wait(10s, message)) << "the device never returned its buffer";
        return message;
    }

    // Declared before the document, whose devices they outlive.
    CPaWaveSystem m_system;
    test::CMemoryProfile m_profile;
    CWaveMessageQueue m_window;
    test::CDocFixture m_fx;
};

// The position the device reports while it plays: it never goes back, never runs ahead of
// the clock, moves along while the sound plays, and when the buffer returns it has reached the
// played length, within the stream's latency.
TEST_P(RealDevice, PositionFollowsPlaybackToThePlayedLength) {
    const CFormat& f = GetParam();
    ASSERT_TRUE(
        m_fx.OpenBytes(test::PcmWave(static_cast<std::uint16_t>(f.nChannels), f.dwRate,
                                     static_cast<std::uint16_t>(f.uBits), Sine(f, 440, 1.0))));
    const std::uint32_t dwLength = m_fx.doc.GetDataSize();
    const double dBytesPerSecond = f.dwRate * f.nChannels * (f.uBits / 8.0);
    // The device's latency is at least 0.1 s (chosen at open) and stays well below 0.4 s.
    const double dLatency = 0.4;
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_fx.doc.PlayWhole(&m_window));
    std::uint32_t dwLast = 0;
    int nSteps = 0; // positions seen between the start and the end
    CWaveMessageQueue::CMessage message{};
    bool bDone = false;
    while (!bDone && std::chrono::steady_clock::now() - start < 10s) {
        std::uint32_t dwBytes = 0;
        ASSERT_TRUE(m_fx.doc.GetWave().GetDevicePosition(EWaveKind::Output, dwBytes));
        double dElapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(dwBytes, dwLast);
        EXPECT_LE(dwBytes, dwLength);
        EXPECT_EQ(dwBytes % (f.nChannels * f.uBits / 8), 0u);
        // Never ahead of the clock (with a callback's worth of slack); the server may start
        // late, so how far behind is not bound here.
        EXPECT_LE(dwBytes / dBytesPerSecond, dElapsed + 0.05) << dElapsed;
        if (dwBytes != dwLast && dwBytes != 0 && dwBytes != dwLength) {
            ++nSteps;
        }
        dwLast = dwBytes;
        bDone = m_window.Wait(10ms, message);
    }
    ASSERT_TRUE(bDone);
    EXPECT_EQ(message.eMessage, EWaveMessage::OutputDone);
    // It moved along while the sound played, in steps of about a callback's buffer.
    EXPECT_GE(nSteps, 5);
    std::uint32_t dwAtEnd = 0;
    ASSERT_TRUE(m_fx.doc.GetWave().GetDevicePosition(EWaveKind::Output, dwAtEnd));
    EXPECT_GE(dwAtEnd, dwLength - static_cast<std::uint32_t>(dLatency * dBytesPerSecond));
    EXPECT_LE(dwAtEnd, dwLength);
    m_fx.doc.ClosePlay();
}

TEST_P(RealDevice, PlayWholeIsHeardOnTheSinksMonitor) {
    const CFormat& f = GetParam();
    ASSERT_TRUE(
        m_fx.OpenBytes(test::PcmWave(static_cast<std::uint16_t>(f.nChannels), f.dwRate,
                                     static_cast<std::uint16_t>(f.uBits), Sine(f, 440, 1.0))));
    std::string strRaw = m_fx.dir.File("monitor.raw");
    test::CBackground recorder("parecord", {"--raw", "--format=s16le", "--rate=44100",
                                            "--channels=1", "-d", "test_sink.monitor", strRaw});
    ASSERT_TRUE(recorder.IsRunning());
    std::this_thread::sleep_for(300ms);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_fx.doc.PlayWhole(&m_window));
    CWaveMessageQueue::CMessage message = WaitForMessage();
    double dElapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(message.eMessage, EWaveMessage::OutputDone);
    m_fx.doc.ClosePlay();
    EXPECT_FALSE(m_fx.doc.IsDeviceOpen());
    std::this_thread::sleep_for(200ms);
    recorder.Stop(SIGTERM);

    Bytes heard = test::ReadFile(strRaw);
    test::CTone tone = test::FindTone(test::Channel(heard.data(), heard.size(), 16, 1, 0), 44100);
    EXPECT_NEAR(tone.dHertz, 440, 3);
    EXPECT_NEAR(tone.dSeconds, 1.0, 0.05);
    EXPECT_NEAR(tone.dPeak, 0.5, 0.05);
    // The notification comes once the sound has been played, not when it was handed over.
    EXPECT_GE(dElapsed, 1.0);
}

TEST_P(RealDevice, StartRecordStoppedEarlyKeepsTheToneHeardSoFar) {
    const CFormat& f = GetParam();
    m_fx.display.m_fields[IDC_RECORD_SECONDS] = "5";
    m_fx.display.m_lists[IDC_RECORD_RATE] = f.nRateIndex;
    m_fx.display.m_lists[IDC_RECORD_CHANNELS] = f.nChannelIndex;
    m_fx.display.m_lists[IDC_RECORD_BITS] = f.nBitsIndex;
    CFormat played{44100, 16, 2, 0, 0, 0};
    std::string strTone = m_fx.dir.File("tone.wav");
    test::WriteFile(strTone, test::PcmWave(2, 44100, 16, Sine(played, 440, 4.0)));
    test::CBackground player("paplay", {strTone});
    ASSERT_TRUE(player.IsRunning());
    std::this_thread::sleep_for(300ms);

    ASSERT_EQ(m_fx.doc.StartRecord(&m_window), 0);
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(m_fx.doc.StopRecord(), 0);
    CWaveMessageQueue::CMessage message = WaitForMessage();
    ASSERT_EQ(message.eMessage, EWaveMessage::InputData);
    std::uint32_t dwBytes = message.pHdr->dwBytesRecorded;
    m_fx.doc.CloseRecord();
    m_fx.doc.RecordDone(dwBytes);
    player.Stop(SIGTERM);

    unsigned uFrameBytes = f.uBits / 8 * f.nChannels;
    double dSeconds = static_cast<double>(dwBytes) / (f.dwRate * uFrameBytes);
    EXPECT_EQ(dwBytes % uFrameBytes, 0u);
    EXPECT_NEAR(dSeconds, 1.5, 0.3);
    EXPECT_EQ(m_fx.doc.GetDataSize(), dwBytes);
    const PCMWAVEFORMAT& format = m_fx.doc.GetWave().GetFormat();
    EXPECT_EQ(format.nSamplesPerSec, f.dwRate);
    EXPECT_EQ(format.wBitsPerSample, f.uBits);
    EXPECT_EQ(format.nChannels, f.nChannels);
    Bytes data = m_fx.Data();
    for (unsigned c = 0; c < f.nChannels; ++c) {
        SCOPED_TRACE(c);
        test::CTone tone = test::FindTone(
            test::Channel(data.data(), data.size(), f.uBits, f.nChannels, c), f.dwRate);
        EXPECT_NEAR(tone.dHertz, 440, 3);
        EXPECT_GT(tone.dSeconds, dSeconds - 0.2);
        EXPECT_NEAR(tone.dPeak, 0.5, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RealDevice, ::testing::ValuesIn(kFormats), Describe);

} // namespace
} // namespace mirelo

namespace mirelo {
namespace {

class RealDeviceEngine : public RealDevice {};

TEST_F(RealDeviceEngine, ARecordingNotStoppedEndsByItselfWithTheFullBuffer) {
    m_fx.display.m_fields[IDC_RECORD_SECONDS] = "1";
    m_fx.display.m_lists[IDC_RECORD_RATE] = 1; // 11025 Hz, mono, 8 bits
    ASSERT_EQ(m_fx.doc.StartRecord(&m_window), 0);
    CWaveMessageQueue::CMessage message = WaitForMessage();
    ASSERT_EQ(message.eMessage, EWaveMessage::InputData);
    EXPECT_EQ(message.pHdr->dwBytesRecorded, 11025u);
    m_fx.doc.CloseRecord();
    EXPECT_FALSE(m_fx.doc.IsDeviceOpen());
}

TEST_F(RealDeviceEngine, ResetDuringPlaybackReturnsTheBufferAtOnce) {
    CFormat f{22050, 16, 1, 0, 0, 0};
    ASSERT_TRUE(m_fx.OpenBytes(test::PcmWave(1, 22050, 16, Sine(f, 440, 10.0))));
    ASSERT_TRUE(m_fx.doc.PlayWhole(&m_window));
    std::this_thread::sleep_for(200ms);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_fx.doc.StopPlay(), 0);
    CWaveMessageQueue::CMessage message{};
    ASSERT_TRUE(m_window.Wait(1s, message));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(message.eMessage, EWaveMessage::OutputDone);
    m_fx.doc.ClosePlay();
    EXPECT_FALSE(m_fx.doc.IsDeviceOpen());
    EXPECT_EQ(m_window.GetPendingCount(), 0u); // exactly one notification per buffer
}

TEST_F(RealDeviceEngine, TheBackendTellsItsFailures) {
    PCMWAVEFORMAT format{1, 1, 8000, 8000, 1, 8, 0};
    std::unique_ptr<CWaveDevice> pDevice;
    EXPECT_EQ(m_system.Open(EWaveKind::Output, m_system.GetNumDevs(EWaveKind::Output), format,
                            &m_window, pDevice),
              MMSYSERR_BADDEVICEID);
    PCMWAVEFORMAT bad = format;
    bad.wBitsPerSample = 24;
    EXPECT_EQ(m_system.Open(EWaveKind::Output, WAVE_MAPPER, bad, &m_window, pDevice),
              WAVERR_BADFORMAT);
    ASSERT_EQ(m_system.Open(EWaveKind::Input, WAVE_MAPPER, format, &m_window, pDevice), 0);
    std::vector<std::uint8_t> aBuffer(8000);
    WAVEHDR hdr{};
    hdr.lpData = aBuffer.data();
    hdr.dwBufferLength = 8000;
    EXPECT_EQ(pDevice->AddBuffer(&hdr), WAVERR_UNPREPARED);
    ASSERT_EQ(pDevice->PrepareHeader(&hdr), 0);
    ASSERT_EQ(pDevice->AddBuffer(&hdr), 0);
    EXPECT_EQ(pDevice->Close(), WAVERR_STILLPLAYING);
    EXPECT_EQ(pDevice->UnprepareHeader(&hdr), WAVERR_STILLPLAYING);
    EXPECT_EQ(pDevice->Reset(), 0); // returns the buffer that never started
    CWaveMessageQueue::CMessage message{};
    ASSERT_TRUE(m_window.Wait(0ms, message));
    EXPECT_EQ(message.pHdr, &hdr);
    EXPECT_EQ(hdr.dwBytesRecorded, 0u);
    EXPECT_NE(hdr.dwFlags & WHDR_DONE, 0u);
    EXPECT_EQ(pDevice->UnprepareHeader(&hdr), 0);
    EXPECT_EQ(pDevice->Close(), 0);
}

} // namespace
} // namespace mirelo
