// The wave devices when the sound server is killed under a running stream: the buffer returns,
// and no thread of the sound library is left keeping a processor busy.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "audio/SecondServer.h"
#include "platform/WaveMessageQueue.h"
#include "platform/portaudio/PaWaveSystem.h"
#include "support/EnvGuard.h"

namespace mirelo {
namespace {

using namespace std::chrono_literals;

// The processor time this process has used, in clock ticks.
long ProcessTicks() {
    std::ifstream stat("/proc/self/stat");
    std::string strLine;
    std::getline(stat, strLine);
    std::istringstream fields(strLine.substr(strLine.rfind(')') + 1));
    std::string strField;
    for (int i = 0; i < 11; ++i) {
        fields >> strField;
    }
    long nUser = 0;
    long nSystem = 0;
    fields >> nUser >> nSystem;
    return nUser + nSystem;
}

// The share of one processor this process uses over the next window of time.
double BusyShare(std::chrono::milliseconds window) {
    long nBefore = ProcessTicks();
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(window);
    double dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return static_cast<double>(ProcessTicks() - nBefore) /
           static_cast<double>(sysconf(_SC_CLK_TCK)) / dSeconds;
}

struct CDeadCase {
    const char* pszName;
    EWaveKind eKind;
};

class DeadServer : public ::testing::TestWithParam<CDeadCase> {};

TEST_P(DeadServer, NoThreadStaysBusyOnceTheStreamIsAbandoned) {
    test::CSecondServer server;
    if (!server.IsRunning()) {
        GTEST_SKIP() << "a sound server of the test's own did not start: " << server.Why();
    }
    std::vector<std::unique_ptr<test::CEnvGuard>> aEnv;
    for (const auto& [strName, strValue] : server.Environment()) {
        if (strName.rfind("PULSE_", 0) == 0) {
            aEnv.push_back(std::make_unique<test::CEnvGuard>(strName.c_str(), strValue.c_str()));
        }
    }
    CWaveMessageQueue window;
    CPaWaveSystem system;
    const bool bInput = GetParam().eKind == EWaveKind::Input;
    PCMWAVEFORMAT format{1, 1, 22050, 44100, 2, 16, 0};
    std::unique_ptr<CWaveDevice> pDevice;
    ASSERT_EQ(system.Open(GetParam().eKind, WAVE_MAPPER, format, &window, pDevice), 0);
    std::vector<std::uint8_t> aBuffer(44100 * 20);
    WAVEHDR hdr{};
    hdr.lpData = aBuffer.data();
    hdr.dwBufferLength = static_cast<std::uint32_t>(aBuffer.size());
    ASSERT_EQ(pDevice->PrepareHeader(&hdr), 0);
    if (bInput) {
        ASSERT_EQ(pDevice->AddBuffer(&hdr), 0);
        ASSERT_EQ(pDevice->Start(), 0);
        server.WaitForStreams("source-outputs", 2);
    } else {
        ASSERT_EQ(pDevice->Write(&hdr), 0);
        server.WaitForStreams("sink-inputs", 1);
    }
    server.End(SIGKILL);
    CWaveMessageQueue::CMessage message{};
    ASSERT_TRUE(window.Wait(15s, message)) << "the buffer never returned";
    EXPECT_EQ(message.pHdr, &hdr);
    // A lost stream's thread spins at a full processor for ever; an idle process uses next to
    // nothing. Waited for, a second at a time, so that a loaded machine only makes it slower.
    double dShare = 1.0;
    for (int i = 0; i < 20 && dShare >= 0.2; ++i) {
        dShare = BusyShare(1000ms);
    }
    EXPECT_LT(dShare, 0.2) << "a thread keeps a processor busy after the server died";
    if (bInput) {
        pDevice->Stop();
    }
    pDevice->Reset();
    pDevice->UnprepareHeader(&hdr);
    pDevice->Close();
}

INSTANTIATE_TEST_SUITE_P(Streams, DeadServer,
                         ::testing::Values(CDeadCase{"Output", EWaveKind::Output},
                                           CDeadCase{"Input", EWaveKind::Input}),
                         [](const ::testing::TestParamInfo<CDeadCase>& paramInfo) {
                             return std::string(paramInfo.param.pszName);
                         });

} // namespace
} // namespace mirelo
