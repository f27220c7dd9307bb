// One editor per user and display: later starts hand their files to the running editor over
// its local socket. Real editor processes on the offscreen platform, each test with private
// runtime, settings, state and data folders; the first editor's recent-file list shows what
// it opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/Subprocess.h"
#include "support/WavGen.h"

extern char** environ;

namespace mirelo {
namespace {

using namespace std::chrono_literals;

class CEditorSession {
public:
    CEditorSession() {
        mkdir(m_dir.File("run").c_str(), 0700);
        m_aEnv = {"QT_QPA_PLATFORM=offscreen",
                  "XDG_RUNTIME_DIR=" + m_dir.File("run"),
                  "XDG_CONFIG_HOME=" + m_dir.File("config"),
                  "XDG_STATE_HOME=" + m_dir.File("state"),
                  "XDG_DATA_HOME=" + m_dir.File("data"),
                  "XDG_DATA_DIRS=" + m_dir.File("shared")};
        for (const char* pszWav : {"a.wav", "b.wav", "c.wav"}) {
            test::WriteFile(m_dir.File(pszWav), test::PcmWave(1, 8000, 8, test::Bytes(80, 0x80)));
        }
    }
    ~CEditorSession() {
        for (pid_t pid : m_aRunning) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Starts an editor that keeps running; extra: more NAME=VALUE settings.
    pid_t Start(const std::vector<std::string>& aArgs,
                const std::vector<std::string>& aExtra = {}) {
        std::vector<std::string> all = Environment(aExtra);
        std::vector<std::string> argv = {test::BuiltProgram("src/app/mirelo")};
        argv.insert(argv.end(), aArgs.begin(), aArgs.end());
        std::vector<char*> apArgs, apEnv;
        for (std::string& s : argv) {
            apArgs.push_back(s.data());
        }
        apArgs.push_back(nullptr);
        for (std::string& s : all) {
            apEnv.push_back(s.data());
        }
        apEnv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, apArgs[0], nullptr, nullptr, apArgs.data(), apEnv.data()), 0);
        m_aRunning.push_back(pid);
        return pid;
    }

    // Starts an editor held before it begins; writing a line to *pfdGo lets it go. Starts let
    // go one after another begin at the same moment.
    pid_t StartHeld(const std::vector<std::string>& aArgs, int* pfdGo) {
        int aFds[2];
        EXPECT_EQ(pipe2(aFds, O_CLOEXEC), 0);
        std::vector<std::string> argv = {"/bin/sh", "-c",           "read go && exec \"$@\"",
                                         "sh",      "/usr/bin/env", "-i"};
        std::vector<std::string> all = Environment({});
        argv.insert(argv.end(), all.begin(), all.end());
        argv.push_back(test::BuiltProgram("src/app/mirelo"));
        argv.insert(argv.end(), aArgs.begin(), aArgs.end());
        std::vector<char*> apArgs;
        for (std::string& s : argv) {
            apArgs.push_back(s.data());
        }
        apArgs.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, aFds[0], 0);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, apArgs[0], &actions, nullptr, apArgs.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(aFds[0]);
        *pfdGo = aFds[1];
        m_aRunning.push_back(pid);
        return pid;
    }

    // True when the started pid has ended (reaped, then nStatus is its exit status, 128 for a
    // signal); false while it runs.
    bool HasEnded(pid_t pid, int& nStatus) {
        int nWait = 0;
        if (waitpid(pid, &nWait, WNOHANG) != pid) {
            return false;
        }
        m_aRunning.erase(std::find(m_aRunning.begin(), m_aRunning.end(), pid));
        nStatus = WIFEXITED(nWait) ? WEXITSTATUS(nWait) : 128;
        return true;
    }

    // Runs a start to its end.
    test::CRunResult Run(const std::vector<std::string>& aArgs,
                         const std::vector<std::string>& aExtra = {}) {
        // A start that does not hand its files on runs on: timeout(1) ends it with 124.
        std::vector<std::string> aEnvArgs = {"20", "/usr/bin/env", "-i"};
        std::vector<std::string> all = Environment(aExtra);
        aEnvArgs.insert(aEnvArgs.end(), all.begin(), all.end());
        aEnvArgs.push_back(test::BuiltProgram("src/app/mirelo"));
        aEnvArgs.insert(aEnvArgs.end(), aArgs.begin(), aArgs.end());
        return test::RunProgram("/usr/bin/timeout", aEnvArgs);
    }

    // The socket of the editors on the offscreen platform without a display.
    std::string Socket() const {
        return m_dir.File("run/mirelo-" + std::to_string(geteuid()) + "-nodisplay.socket");
    }

    // Leaves a socket whose listener is gone, as a killed editor leaves it.
    void PlantStaleSocket() const {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        Socket().copy(addr.sun_path, sizeof(addr.sun_path) - 1);
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        close(fd);
    }

    bool WaitForSocket() const {
        struct stat st {};
        for (int i = 0; i < 200; ++i) {
            if (stat(Socket().c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // The recent files the first editor wrote, most recent first.
    std::vector<std::string> RecentFiles() const {
        std::ifstream in(m_dir.File("config/mirelo/mirelo.ini"));
        std::vector<std::string> aFiles;
        std::string strLine;
        while (std::getline(in, strLine)) {
            if (strLine.rfind("File", 0) == 0 && strLine.find('=') != std::string::npos &&
                strLine.back() != '=') {
                aFiles.push_back(strLine.substr(strLine.find('=') + 1));
            }
        }
        return aFiles;
    }

    // Waits until the recent-file list heads with strPath.
    bool WaitForRecentHead(const std::string& strPath) const {
        for (int i = 0; i < 200; ++i) {
            std::vector<std::string> aFiles = RecentFiles();
            if (!aFiles.empty() && aFiles[0] == strPath) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // Waits until the recent-file list begins with paths, in that order.
    bool WaitForRecentList(const std::vector<std::string>& aPaths) const {
        for (int i = 0; i < 200; ++i) {
            std::vector<std::string> aFiles = RecentFiles();
            if (aFiles.size() >= aPaths.size() &&
                std::equal(aPaths.begin(), aPaths.end(), aFiles.begin())) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // Waits until every one of paths is in the recent-file list.
    bool WaitForRecentFiles(const std::vector<std::string>& aPaths) const {
        for (int i = 0; i < 600; ++i) {
            std::vector<std::string> aFiles = RecentFiles();
            bool bAll = true;
            for (const std::string& strPath : aPaths) {
                bAll = bAll && std::find(aFiles.begin(), aFiles.end(), strPath) != aFiles.end();
            }
            if (bAll) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    test::CTempDir m_dir;

private:
    std::vector<std::string> Environment(const std::vector<std::string>& aExtra) const {
        std::vector<std::string> all;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string s = *e;
            std::string strName = s.substr(0, s.find('='));
            bool bOurs = strName == "DISPLAY" || strName == "WAYLAND_DISPLAY";
            for (const std::string& o : m_aEnv) {
                bOurs = bOurs || o.substr(0, o.find('=')) == strName;
            }
            for (const std::string& o : aExtra) {
                bOurs = bOurs || o.substr(0, o.find('=')) == strName;
            }
            if (!bOurs) {
                all.push_back(s);
            }
        }
        all.insert(all.end(), m_aEnv.begin(), m_aEnv.end());
        all.insert(all.end(), aExtra.begin(), aExtra.end());
        return all;
    }

    std::vector<std::string> m_aEnv;
    std::vector<pid_t> m_aRunning;
};

std::string Le32(std::uint32_t n) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        s += static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    return s;
}

// Sends raw bytes to the socket; the editor's whole answer (empty when it just closed).
std::string SendRaw(const std::string& strSocket, const std::string& strBytes) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    strSocket.copy(addr.sun_path, sizeof(addr.sun_path) - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        close(fd);
        return "(no connection)";
    }
    (void)!write(fd, strBytes.data(), strBytes.size());
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    std::string strAnswer;
    char szBuffer[64];
    ssize_t n = 0;
    while ((n = read(fd, szBuffer, sizeof(szBuffer))) > 0) {
        strAnswer.append(szBuffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return strAnswer;
}

// An open request for paths, as a later start sends it.
std::string OpenRequest(const std::vector<std::string>& aPaths) {
    std::string strBody;
    for (const std::string& strPath : aPaths) {
        strBody += Le32(static_cast<std::uint32_t>(strPath.size())) + strPath;
    }
    return "MRO1" + Le32(static_cast<std::uint32_t>(strBody.size())) + strBody;
}

// The resident memory of a process in KiB.
long ResidentKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string strLine;
    while (std::getline(in, strLine)) {
        if (strLine.rfind("VmRSS:", 0) == 0) {
            return std::atol(strLine.c_str() + 6);
        }
    }
    return -1;
}

// Holds the main thread of a process stopped, as a long operation on the window's thread
// holds it, while its other threads run on.
class CHeldMainThread {
public:
    explicit CHeldMainThread(pid_t pid) : m_pid(pid) {
        m_bSeized = ptrace(PTRACE_SEIZE, pid, nullptr, nullptr) == 0;
        int nStatus = 0;
        m_bHeld = m_bSeized && ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) == 0 &&
                  waitpid(pid, &nStatus, __WALL) == pid && WIFSTOPPED(nStatus);
    }
    ~CHeldMainThread() { Release(); }
    bool IsHeld() const { return m_bHeld; }
    void Release() {
        if (m_bSeized) {
            ptrace(PTRACE_DETACH, m_pid, nullptr, nullptr);
        }
        m_bSeized = false;
        m_bHeld = false;
    }

private:
    pid_t m_pid;
    bool m_bSeized = false;
    bool m_bHeld = false;
};

TEST(SingleInstance, ALaterStartHandsItsFilesToTheRunningEditorWhichOpensThemInTurn) {
    CEditorSession s;
    s.Start({s.m_dir.File("a.wav")});
    ASSERT_TRUE(s.WaitForSocket());

    test::CRunResult second = s.Run({s.m_dir.File("b.wav"), s.m_dir.File("c.wav")});
    EXPECT_EQ(second.nStatus, 0) << second.strErr;
    // The list is written an entry at a time: wait for all three.
    EXPECT_TRUE(
        s.WaitForRecentList({s.m_dir.File("c.wav"), s.m_dir.File("b.wav"), s.m_dir.File("a.wav")}));
}

TEST(SingleInstance, ARelativePathIsHandedOverAsAnAbsoluteOne) {
    CEditorSession s;
    s.Start({});
    ASSERT_TRUE(s.WaitForSocket());
    test::CRunResult second = test::RunProgram(
        "/bin/sh",
        {"-c", "cd \"$1\" && shift && exec \"$@\"", "sh", s.m_dir.Path(), "/usr/bin/timeout", "20",
         "/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=offscreen",
         "XDG_RUNTIME_DIR=" + s.m_dir.File("run"), "XDG_CONFIG_HOME=" + s.m_dir.File("config2"),
         "XDG_STATE_HOME=" + s.m_dir.File("state2"), "XDG_DATA_HOME=" + s.m_dir.File("data2"),
         "XDG_DATA_DIRS=" + s.m_dir.File("shared"), test::BuiltProgram("src/app/mirelo"), "b.wav"});
    EXPECT_EQ(second.nStatus, 0) << second.strErr;
    EXPECT_TRUE(s.WaitForRecentHead(s.m_dir.File("b.wav")));
}

TEST(SingleInstance, AStaleSocketOfACrashedEditorIsReplaced) {
    CEditorSession s;
    // A socket whose listener is gone, as a killed editor leaves it.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    s.Socket().copy(addr.sun_path, sizeof(addr.sun_path) - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    close(fd);
    ASSERT_EQ(SendRaw(s.Socket(), "x"), "(no connection)");

    s.Start({s.m_dir.File("a.wav")});
    ASSERT_TRUE(s.WaitForRecentHead(s.m_dir.File("a.wav")));
    test::CRunResult second = s.Run({s.m_dir.File("b.wav")});
    EXPECT_EQ(second.nStatus, 0) << second.strErr;
    EXPECT_TRUE(s.WaitForRecentHead(s.m_dir.File("b.wav")));
}

TEST(SingleInstance, MalformedRequestsAreIgnoredAndTheEditorGoesOn) {
    CEditorSession s;
    s.Start({s.m_dir.File("a.wav")});
    ASSERT_TRUE(s.WaitForSocket());
    std::string strRelative = "c.wav";
    std::string strBody = Le32(static_cast<std::uint32_t>(strRelative.size())) + strRelative;
    for (const std::string& strBad :
         {std::string("open ") + s.m_dir.File("c.wav") + "\n",
          "MRO1" + Le32(static_cast<std::uint32_t>(strBody.size())) + strBody,
          "MRO1" + Le32(0x7fffffff)}) {
        EXPECT_EQ(SendRaw(s.Socket(), strBad), "");
    }
    test::CRunResult second = s.Run({s.m_dir.File("b.wav")});
    EXPECT_EQ(second.nStatus, 0) << second.strErr;
    ASSERT_TRUE(s.WaitForRecentHead(s.m_dir.File("b.wav")));
    for (const std::string& strFile : s.RecentFiles()) {
        EXPECT_EQ(strFile.find("c.wav"), std::string::npos) << strFile;
    }
}

TEST(SingleInstance, EditorsOnDifferentDisplaysKeepTheirFiles) {
    CEditorSession s;
    pid_t first = s.Start({s.m_dir.File("a.wav")}, {"DISPLAY=:71"});
    std::string strSocket71 =
        s.m_dir.File("run/mirelo-" + std::to_string(geteuid()) + "-_71.socket");
    struct stat st {};
    for (int i = 0; i < 200 && stat(strSocket71.c_str(), &st) != 0; ++i) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(stat(strSocket71.c_str(), &st), 0);
    // On another display the start is an editor of its own: it still runs after a while.
    pid_t second = s.Start({s.m_dir.File("b.wav")}, {"DISPLAY=:72"});
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(waitpid(second, nullptr, WNOHANG), 0);
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0);
}

TEST(SingleInstance, DdeStartsTheReceivingEditorOnceAndLaterStartsComeToIt) {
    CEditorSession s;
    s.Start({"/dde"});
    ASSERT_TRUE(s.WaitForSocket());
    test::CRunResult again = s.Run({"/dde"});
    EXPECT_EQ(again.nStatus, 0) << again.strErr;
    test::CRunResult open = s.Run({s.m_dir.File("c.wav")});
    EXPECT_EQ(open.nStatus, 0) << open.strErr;
    EXPECT_TRUE(s.WaitForRecentHead(s.m_dir.File("c.wav")));
}

TEST(SingleInstance, AFloodOfRequestsUnderAModalBoxKeepsTheEditorsMemoryBoundedAndIsAnsweredBusy) {
    CEditorSession s;
    // The sanitizer's quarantine of freed blocks would count as growth.
    const char* pszAsan = std::getenv("ASAN_OPTIONS");
    std::string strAsan = std::string("ASAN_OPTIONS=") + (pszAsan != nullptr ? pszAsan : "") +
                          ":quarantine_size_mb=4";
    pid_t editor = s.Start({s.m_dir.File("a.wav")}, {strAsan});
    ASSERT_TRUE(s.WaitForRecentHead(s.m_dir.File("a.wav")));
    ASSERT_TRUE(s.WaitForSocket());
    long nBefore = ResidentKiB(editor);
    ASSERT_GT(nBefore, 0);

    // Files that do not exist: the first one opened puts up the error box, which nobody
    // answers, and every later request waits behind it. 2,000 requests of 128 KiB each.
    std::vector<std::string> aPaths;
    for (int i = 0; i < 32; ++i) {
        aPaths.push_back("/nonexistent/" + std::to_string(i) + "/" + std::string(4000, 'x'));
    }
    const std::string strRequest = OpenRequest(aPaths);
    const int nRequests = 2000;
    int nTaken = 0;
    int nBusy = 0;
    for (int i = 0; i < nRequests; ++i) {
        std::string strAnswer = SendRaw(s.Socket(), strRequest);
        nTaken += strAnswer == "A" ? 1 : 0;
        nBusy += strAnswer == "B" ? 1 : 0;
    }
    long nAfter = ResidentKiB(editor);
    int nStatus = 0;
    EXPECT_FALSE(s.HasEnded(editor, nStatus)) << nStatus;
    // Every request is answered: taken while the queue has room (64 requests and 1 MiB of
    // paths, beside the one being opened), busy after that.
    EXPECT_EQ(nTaken + nBusy, nRequests);
    EXPECT_GE(nTaken, 1);
    EXPECT_LE(static_cast<std::size_t>(nTaken - 1) * strRequest.size(), 1024u * 1024u);
    // 250 MiB were sent; the editor keeps no more than the queue's bound and its buffers.
    EXPECT_LT(nAfter - nBefore, 48 * 1024) << nBefore << " KiB before, " << nAfter << " after";

    // Small requests fill what room is left; then a later start says the editor is busy and
    // ends instead of becoming a second editor.
    const std::string strSmall = OpenRequest({s.m_dir.File("c.wav")});
    int nSmall = 0;
    while (nSmall <= 64 && SendRaw(s.Socket(), strSmall) == "A") {
        ++nSmall;
    }
    EXPECT_LE(nTaken - 1 + nSmall, 64);
    for (const std::vector<std::string>& aArgs :
         {std::vector<std::string>{s.m_dir.File("b.wav")}, std::vector<std::string>{"/dde"}}) {
        test::CRunResult later = s.Run(aArgs);
        EXPECT_EQ(later.nStatus, 1) << aArgs[0];
        EXPECT_NE(later.strErr.find("mirelo: the running editor is busy"), std::string::npos)
            << later.strErr;
    }
}

TEST(SingleInstance, AnEditorWhoseWindowThreadIsBusyStillTakesAHandOverAndNoSecondEditorStarts) {
    CEditorSession s;
    pid_t editor = s.Start({s.m_dir.File("a.wav")});
    ASSERT_TRUE(s.WaitForRecentHead(s.m_dir.File("a.wav")));
    ASSERT_TRUE(s.WaitForSocket());
    CHeldMainThread held(editor);
    if (!held.IsHeld()) {
        GTEST_SKIP() << "cannot stop the editor's main thread (ptrace refused)";
    }
    // The window's thread stays stopped for the whole of the later start, longer than a start
    // waits for an answer.
    test::CRunResult second = s.Run({s.m_dir.File("b.wav")});
    EXPECT_EQ(second.nStatus, 0) << second.strErr;
    held.Release();
    EXPECT_TRUE(s.WaitForRecentHead(s.m_dir.File("b.wav")));
}

TEST(SingleInstance, StartsAtTheSameMomentWithAStaleSocketMakeOneEditorThatOpensEveryFile) {
    const int nRounds = 10;
    const int nStarts = 3;
    for (int nRound = 0; nRound < nRounds && !testing::Test::HasFailure(); ++nRound) {
        CEditorSession s;
        s.PlantStaleSocket();
        std::vector<pid_t> aStarts;
        std::vector<int> aGos;
        std::vector<std::string> aFiles;
        for (int i = 0; i < nStarts; ++i) {
            aFiles.push_back(s.m_dir.File(std::string(1, static_cast<char>('a' + i)) + ".wav"));
            int fdGo = -1;
            aStarts.push_back(s.StartHeld({aFiles.back()}, &fdGo));
            aGos.push_back(fdGo);
        }
        for (int fdGo : aGos) {
            EXPECT_EQ(write(fdGo, "\n", 1), 1);
        }
        for (int fdGo : aGos) {
            close(fdGo);
        }
        // All but one hand their file over and end; the one left is the editor.
        std::vector<int> aStatuses(nStarts, -1);
        int nEnded = 0;
        for (int nWait = 0; nWait < 1200 && nEnded < nStarts - 1; ++nWait) {
            for (int i = 0; i < nStarts; ++i) {
                if (aStatuses[i] == -1 && s.HasEnded(aStarts[i], aStatuses[i])) {
                    ++nEnded;
                }
            }
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_EQ(nEnded, nStarts - 1) << "round " << nRound;
        EXPECT_EQ(std::count(aStatuses.begin(), aStatuses.end(), 0), nStarts - 1)
            << "round " << nRound;
        EXPECT_TRUE(s.WaitForRecentFiles(aFiles)) << "round " << nRound;
    }
}

} // namespace
} // namespace mirelo
