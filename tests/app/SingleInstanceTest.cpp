// One editor per user and display: later starts hand their files to the running editor over
// its local socket. Real editor processes on the offscreen platform, each test with private
// runtime, settings, state and data folders; the first editor's recent-file list shows what
// it opened.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <spawn.h>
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
        m_env = {"QT_QPA_PLATFORM=offscreen",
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
        for (pid_t pid : m_running) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Starts an editor that keeps running; extra: more NAME=VALUE settings.
    pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> all = Environment(extra);
        std::vector<std::string> argv = {test::BuiltProgram("src/app/mirelo")};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pArgs, pEnv;
        for (std::string& s : argv) {
            pArgs.push_back(s.data());
        }
        pArgs.push_back(nullptr);
        for (std::string& s : all) {
            pEnv.push_back(s.data());
        }
        pEnv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, pArgs[0], nullptr, nullptr, pArgs.data(), pEnv.data()), 0);
        m_running.push_back(pid);
        return pid;
    }

    // Runs a start to its end.
    test::CRunResult Run(const std::vector<std::string>& args,
                         const std::vector<std::string>& extra = {}) {
        // A start that does not hand its files on runs on: timeout(1) ends it with 124.
        std::vector<std::string> envArgs = {"20", "/usr/bin/env", "-i"};
        std::vector<std::string> all = Environment(extra);
        envArgs.insert(envArgs.end(), all.begin(), all.end());
        envArgs.push_back(test::BuiltProgram("src/app/mirelo"));
        envArgs.insert(envArgs.end(), args.begin(), args.end());
        return test::RunProgram("/usr/bin/timeout", envArgs);
    }

    // The socket of the editors on the offscreen platform without a display.
    std::string Socket() const {
        return m_dir.File("run/mirelo-" + std::to_string(geteuid()) + "-nodisplay.socket");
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
        std::vector<std::string> files;
        std::string strLine;
        while (std::getline(in, strLine)) {
            if (strLine.rfind("File", 0) == 0 && strLine.find('=') != std::string::npos &&
                strLine.back() != '=') {
                files.push_back(strLine.substr(strLine.find('=') + 1));
            }
        }
        return files;
    }

    // Waits until the recent-file list heads with strPath.
    bool WaitForRecentHead(const std::string& strPath) const {
        for (int i = 0; i < 200; ++i) {
            std::vector<std::string> files = RecentFiles();
            if (!files.empty() && files[0] == strPath) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    test::CTempDir m_dir;

private:
    std::vector<std::string> Environment(const std::vector<std::string>& extra) const {
        std::vector<std::string> all;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string s = *e;
            std::string strName = s.substr(0, s.find('='));
            bool bOurs = strName == "DISPLAY" || strName == "WAYLAND_DISPLAY";
            for (const std::string& o : m_env) {
                bOurs = bOurs || o.substr(0, o.find('=')) == strName;
            }
            for (const std::string& o : extra) {
                bOurs = bOurs || o.substr(0, o.find('=')) == strName;
            }
            if (!bOurs) {
                all.push_back(s);
            }
        }
        all.insert(all.end(), m_env.begin(), m_env.end());
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    }

    std::vector<std::string> m_env;
    std::vector<pid_t> m_running;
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
    char buffer[64];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof(buffer))) > 0) {
        strAnswer.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return strAnswer;
}

TEST(SingleInstance, ALaterStartHandsItsFilesToTheRunningEditorWhichOpensThemInTurn) {
    CEditorSession s;
    s.Start({s.m_dir.File("a.wav")});
    ASSERT_TRUE(s.WaitForSocket());

    test::CRunResult second = s.Run({s.m_dir.File("b.wav"), s.m_dir.File("c.wav")});
    EXPECT_EQ(second.nStatus, 0) << second.strErr;
    ASSERT_TRUE(s.WaitForRecentHead(s.m_dir.File("c.wav")));
    std::vector<std::string> files = s.RecentFiles();
    ASSERT_GE(files.size(), 3u);
    EXPECT_EQ(files[1], s.m_dir.File("b.wav"));
    EXPECT_EQ(files[2], s.m_dir.File("a.wav"));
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

} // namespace
} // namespace mirelo
