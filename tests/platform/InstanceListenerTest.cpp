// The running editor's listener and a start's hand-over, on real local sockets in a private
// folder: answers come from the listener's own thread with nobody taking the requests, the
// queue and the connections read at once are bounded, and a stuck or stale socket never
// passes for a free one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "platform/InstanceHandOver.h"
#include "platform/InstanceListener.h"
#include "platform/OpenRequest.h"
#include "support/WavGen.h"

namespace mirelo {
namespace {

std::string Request(const std::vector<std::string>& aPaths) {
    std::string strRequest;
    EXPECT_TRUE(EncodeOpenRequest(aPaths, strRequest));
    return strRequest;
}

// A connected client socket, or -1.
int Connect(const std::string& strPath) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    strPath.copy(addr.sun_path, sizeof(addr.sun_path) - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A socket that is bound and listens but is not served: connections wait in its backlog.
int Unserved(const std::string& strPath) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    strPath.copy(addr.sun_path, sizeof(addr.sun_path) - 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    EXPECT_EQ(listen(fd, 8), 0);
    return fd;
}

class InstanceListenerTest : public testing::Test {
protected:
    test::CTempDir m_dir;
    std::string m_strSocket = m_dir.File("editor.socket");
    std::atomic<int> m_nQueued{0};
    CInstanceListener m_listener{m_strSocket};

    void StartListener() {
        ASSERT_TRUE(m_listener.Start([this] { ++m_nQueued; }));
    }
    // The listener tells of a queued request just after its sender heard it was taken.
    bool WaitForQueued(int nCount) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_nQueued != nCount && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return m_nQueued == nCount;
    }
};

TEST_F(InstanceListenerTest, RequestsAreTakenWithNobodyReadingThemUntilSixtyFourWait) {
    StartListener();
    std::vector<std::string> aPaths = {"/home/u/a.wav", "/tmp/b c.WAV"};
    EXPECT_EQ(HandOverRequest(m_strSocket, Request(aPaths)), EHandOver::Taken);
    for (int i = 1; i < 64; ++i) {
        EXPECT_EQ(HandOverRequest(m_strSocket, Request({})), EHandOver::Taken) << i;
    }
    EXPECT_EQ(HandOverRequest(m_strSocket, Request({"/x.wav"})), EHandOver::Busy);
    EXPECT_TRUE(WaitForQueued(64));

    // The oldest comes first, as sent; taking one makes room for one.
    std::vector<std::string> aTaken;
    ASSERT_TRUE(m_listener.TakeRequest(aTaken));
    EXPECT_EQ(aTaken, aPaths);
    EXPECT_EQ(HandOverRequest(m_strSocket, Request({"/y.wav"})), EHandOver::Taken);
    EXPECT_EQ(HandOverRequest(m_strSocket, Request({"/z.wav"})), EHandOver::Busy);
    for (int i = 1; i < 64; ++i) {
        ASSERT_TRUE(m_listener.TakeRequest(aTaken));
        EXPECT_TRUE(aTaken.empty());
    }
    ASSERT_TRUE(m_listener.TakeRequest(aTaken));
    EXPECT_EQ(aTaken, std::vector<std::string>{"/y.wav"});
    EXPECT_FALSE(m_listener.TakeRequest(aTaken));
}

TEST_F(InstanceListenerTest, NoMoreThanOneMebibyteOfRequestsWaits) {
    StartListener();
    // 50 paths of 4,000 bytes: a body of 50 * 4,004 bytes, 200,208 with the header; five of
    // them are 1,001,040 bytes, a sixth would make 1,201,248, past 1,048,576.
    std::vector<std::string> aPaths;
    for (int i = 0; i < 50; ++i) {
        aPaths.push_back("/" + std::string(3999, static_cast<char>('a' + i % 26)));
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(HandOverRequest(m_strSocket, Request(aPaths)), EHandOver::Taken) << i;
    }
    EXPECT_EQ(HandOverRequest(m_strSocket, Request(aPaths)), EHandOver::Busy);
    // A small one still fits in what is left.
    EXPECT_EQ(HandOverRequest(m_strSocket, Request({"/a.wav"})), EHandOver::Taken);
    std::vector<std::string> aTaken;
    ASSERT_TRUE(m_listener.TakeRequest(aTaken));
    EXPECT_EQ(aTaken, aPaths);
    EXPECT_EQ(HandOverRequest(m_strSocket, Request(aPaths)), EHandOver::Taken);
}

TEST_F(InstanceListenerTest, ASenderThatStopsHalfWayHoldsUpNobodyAndTooManyAtOnceHearBusy) {
    StartListener();
    std::string strRequest = Request({"/a.wav"});
    int fdHalf = Connect(m_strSocket);
    ASSERT_GE(fdHalf, 0);
    ASSERT_EQ(write(fdHalf, strRequest.data(), 6), 6);
    EXPECT_EQ(HandOverRequest(m_strSocket, Request({"/b.wav"})), EHandOver::Taken);

    // 32 connections are read at once; one more hears busy at once.
    std::vector<int> aIdle = {fdHalf};
    while (aIdle.size() < 32) {
        aIdle.push_back(Connect(m_strSocket));
        ASSERT_GE(aIdle.back(), 0);
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HandOverRequest(m_strSocket, Request({"/c.wav"})), EHandOver::Busy);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    for (int fd : aIdle) {
        close(fd);
    }
    // Once the listener has seen them go there is room again.
    EHandOver eLater = EHandOver::Busy;
    for (int i = 0; i < 1000 && eLater == EHandOver::Busy; ++i) {
        eLater = HandOverRequest(m_strSocket, Request({"/d.wav"}));
    }
    EXPECT_EQ(eLater, EHandOver::Taken);
}

TEST_F(InstanceListenerTest, AStaleSocketIsReplacedButNotALiveOneNorAFileOfThatName) {
    // A socket nobody listens on any more.
    close(Unserved(m_strSocket));
    StartListener();
    EXPECT_EQ(HandOverRequest(m_strSocket, Request({"/a.wav"})), EHandOver::Taken);

    CInstanceListener second(m_strSocket);
    EXPECT_FALSE(second.Start({}));
    EXPECT_EQ(HandOverRequest(m_strSocket, Request({"/b.wav"})), EHandOver::Taken);
    EXPECT_TRUE(WaitForQueued(2));

    std::string strFile = m_dir.File("file.socket");
    test::WriteFile(strFile, test::Bytes{'k'});
    CInstanceListener onFile(strFile);
    EXPECT_FALSE(onFile.Start({}));
    std::ifstream in(strFile);
    std::string strText;
    in >> strText;
    EXPECT_EQ(strText, "k");
}

TEST_F(InstanceListenerTest, RemoveSocketRemovesOnlyTheListenersOwnSocket) {
    StartListener();
    m_listener.Stop();
    struct stat st {};
    ASSERT_EQ(lstat(m_strSocket.c_str(), &st), 0);
    // Another editor has replaced the stale name meanwhile: its socket stays.
    CInstanceListener next(m_strSocket);
    ASSERT_TRUE(next.Start({}));
    m_listener.RemoveSocket();
    EXPECT_EQ(HandOverRequest(m_strSocket, Request({"/a.wav"})), EHandOver::Taken);
    next.Stop();
    next.RemoveSocket();
    EXPECT_NE(lstat(m_strSocket.c_str(), &st), 0);
}

TEST(InstanceHandOver, NobodyThereIsNoEditorButAListenerThatDoesNotAnswerIsBusy) {
    test::CTempDir dir;
    std::string strRequest = Request({"/a.wav"});
    EXPECT_EQ(HandOverRequest(dir.File("missing.socket"), strRequest), EHandOver::NoEditor);

    std::string strStale = dir.File("stale.socket");
    close(Unserved(strStale));
    EXPECT_EQ(HandOverRequest(strStale, strRequest), EHandOver::NoEditor);

    // An editor that is ending takes the connection and closes it unanswered.
    std::string strEnding = dir.File("ending.socket");
    int fdEnding = Unserved(strEnding);
    std::thread ending([fdEnding] { close(accept(fdEnding, nullptr, nullptr)); });
    EXPECT_EQ(HandOverRequest(strEnding, strRequest), EHandOver::NoEditor);
    ending.join();
    close(fdEnding);

    // A listener that never answers (a stopped editor) is waited for, then busy.
    std::string strStuck = dir.File("stuck.socket");
    int fdStuck = Unserved(strStuck);
    EXPECT_EQ(HandOverRequest(strStuck, strRequest), EHandOver::Busy);
    close(fdStuck);
}

} // namespace
} // namespace mirelo
