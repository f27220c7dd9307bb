// Printing through a real print server: the private CUPS scheduler that ./test starts
// (scripts/print-server), a raw queue of the test's own to a listener on 127.0.0.1 that keeps
// the bytes of each job, and pdfinfo to count the pages that arrived. Skipped, saying why,
// when no scheduler runs.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <future>
#include <spawn.h>
#include <sys/wait.h>

#include "app/EditorFixture.h"
#include "platform/qt/QtPrintShell.h"
#include "platform/qt/QtPrinterJob.h"
#include "res/CommandIds.h"
#include "support/Subprocess.h"

namespace mirelo::test {
namespace {

// Accepts one connection and keeps what it sends until the sender closes it.
class CListener {
public:
    CListener() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLen = sizeof addr;
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            listen(m_fd, 4) == 0 &&
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &nLen) == 0) {
            m_nPort = ntohs(addr.sin_port);
        }
    }
    ~CListener() { close(m_fd); }
    int GetPort() const { return m_nPort; }
    // The bytes of the next job, or nothing after the timeout.
    std::string Receive(int nTimeoutMs) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, nTimeoutMs) != 1) {
            return {};
        }
        int fd = accept(m_fd, nullptr, nullptr);
        std::string strBytes;
        char szBuffer[65536];
        for (;;) {
            pollfd q{fd, POLLIN, 0};
            if (poll(&q, 1, nTimeoutMs) != 1) {
                break;
            }
            ssize_t n = read(fd, szBuffer, sizeof szBuffer);
            if (n <= 0) {
                break;
            }
            strBytes.append(szBuffer, static_cast<std::size_t>(n));
        }
        close(fd);
        return strBytes;
    }

private:
    int m_fd = -1;
    int m_nPort = 0;
};

// The editor's "/p FILE" as users run it without a display. timeout's 124 marks a run that
// hung past uSeconds: a bound that detects a hang, not a time the run must keep.
CRunResult RunEditorPrint(const std::string& strHome, const std::string& strSound,
                          unsigned uSeconds, const std::vector<std::string>& aEnv = {}) {
    std::vector<std::string> aArgs = {"QT_QPA_PLATFORM=offscreen", "HOME=" + strHome,
                                      "XDG_CONFIG_HOME=" + strHome + "/config",
                                      "XDG_STATE_HOME=" + strHome + "/state"};
    aArgs.insert(aArgs.end(), aEnv.begin(), aEnv.end());
    for (const std::string& str : {std::string("/usr/bin/timeout"), std::to_string(uSeconds),
                                   BuiltProgram("src/app/mirelo"), std::string("/p"), strSound}) {
        aArgs.push_back(str);
    }
    return RunProgram("/usr/bin/env", aArgs);
}

// Busy processes for the test's life.
class CBusyMachine {
public:
    explicit CBusyMachine(unsigned uProcesses) {
        for (unsigned i = 0; i < uProcesses; ++i) {
            char szYes[] = "/usr/bin/yes";
            char* argv[] = {szYes, nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            pid_t pid = 0;
            if (posix_spawn(&pid, szYes, &actions, nullptr, argv, environ) == 0) {
                m_aPids.push_back(pid);
            }
            posix_spawn_file_actions_destroy(&actions);
        }
    }
    ~CBusyMachine() {
        for (pid_t pid : m_aPids) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    std::size_t Count() const { return m_aPids.size(); }

private:
    std::vector<pid_t> m_aPids;
};

// The private scheduler stopped for the object's life: it accepts connections and answers
// nothing, as a scheduler that hangs does.
class CStoppedScheduler {
public:
    CStoppedScheduler() {
        const char* pszDir = std::getenv("MIRELO_PRINT_DIR");
        std::ifstream in(std::string(pszDir != nullptr ? pszDir : "") + "/cupsd.pid");
        in >> m_pid;
        m_bStopped = m_pid > 0 && kill(m_pid, SIGSTOP) == 0;
    }
    ~CStoppedScheduler() {
        if (m_bStopped) {
            kill(m_pid, SIGCONT);
        }
    }
    bool IsStopped() const { return m_bStopped; }

private:
    pid_t m_pid = 0;
    bool m_bStopped = false;
};

bool SchedulerRuns() {
    return std::getenv("CUPS_SERVER") != nullptr && std::system("lpstat -r >/dev/null 2>&1") == 0;
}

class PrintServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SchedulerRuns()) {
            GTEST_SKIP() << "no private print scheduler (./test starts one with "
                            "scripts/print-server; CUPS_SERVER is not set or does not answer)";
        }
        ASSERT_NE(m_listener.GetPort(), 0);
        m_strPrinter = "mirelo-test-" + std::to_string(getpid());
        RunProgram("/usr/sbin/lpadmin",
                   {"-p", m_strPrinter, "-E", "-v",
                    "socket://127.0.0.1:" + std::to_string(m_listener.GetPort()), "-m", "raw"});
        ASSERT_EQ(RunProgram("/usr/bin/lpstat", {"-p", m_strPrinter}).nStatus, 0);
        m_bAdded = true;
    }
    void TearDown() override {
        if (m_bAdded) {
            RunProgram("/usr/sbin/lpadmin", {"-x", m_strPrinter});
        }
    }
    // The pages of a PDF that the listener received.
    int Pages(const std::string& strBytes) {
        const std::string strPath = m_dir.File("job.pdf");
        WriteFile(strPath, Bytes(strBytes.begin(), strBytes.end()));
        CRunResult r = RunProgram("/usr/bin/pdfinfo", {strPath});
        std::size_t n = r.strOut.find("Pages:");
        return n == std::string::npos ? -1 : std::atoi(r.strOut.c_str() + n + 6);
    }
    // A mono 16-bit sound. The queue reports 1200 dpi, A4 of 9917 x 14033 dots and a printable
    // area 167 dots (3 mm) in from each edge. With the default layout: left = top = 17 mm,
    // right = bottom = 3 mm; L = T = 20400 / 25.4 = 803, Rt = B = 141;
    // W = trunc(9917 - 141.7) - 141 - 803 = 8831 (4415 steps) and
    // H = trunc(14033 - 141.7) - 141 - 803 = 12947 (50 rows): 220750 frames a page. A printer
    // without the border would hold 51 rows of 4486 steps (228786 frames), so 225000 frames
    // tell the two apart: 2 pages here, 1 there.
    std::string Sound(std::size_t iFrames) {
        const std::string strPath = m_dir.File("s.wav");
        WriteFile(strPath,
                  PcmWave(1, 44100, 16, Samples16(std::vector<std::int16_t>(iFrames, 5000))));
        return strPath;
    }
    CTempDir m_dir;
    CListener m_listener;
    std::string m_strPrinter;
    bool m_bAdded = false;
};

TEST_F(PrintServerTest, CliPrintsOnTheNamedPrinter) {
    auto job = std::async(std::launch::async, [this] { return m_listener.Receive(30000); });
    CRunResult r = RunProgram(BuiltProgram("src/cli/mirelo-cli"),
                              {"print", Sound(225000), "--printer", m_strPrinter},
                              {"XDG_CONFIG_HOME=" + m_dir.Path() + "/config"});
    ASSERT_EQ(r.nStatus, 0) << r.strErr;
    EXPECT_EQ(r.strOut, "pages: 2\n");
    EXPECT_EQ(Pages(job.get()), 2);
}

TEST_F(PrintServerTest, CliRefusesAPrinterThatDoesNotExist) {
    CRunResult r = RunProgram(BuiltProgram("src/cli/mirelo-cli"),
                              {"print", Sound(100), "--printer", m_strPrinter + "-none"});
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.strErr.find("印刷を開始できませんでした。"), std::string::npos);
}

TEST_F(PrintServerTest, EditorPrintsSlashPOnTheDefaultPrinter) {
    ASSERT_EQ(RunProgram("/usr/sbin/lpadmin", {"-d", m_strPrinter}).nStatus, 0);
    CEditorFixture f;
    CQtPrintShell shell(&f.m_window, f.m_window.GetMessageBox(), &f.m_profile);
    f.m_app.AttachPrintShell(&shell);
    ASSERT_EQ(shell.GetPrinter().printerName().toStdString(), m_strPrinter);
    auto job = std::async(std::launch::async, [this] { return m_listener.Receive(30000); });
    // 500000 / 220750 + 1 = 3.
    EXPECT_FALSE(f.Start({"/p", Sound(500000)}));
    EXPECT_EQ(f.m_nExitCode, 0);
    EXPECT_FALSE(f.m_window.isVisible());
    EXPECT_EQ(Pages(job.get()), 3);
}

// The print system is asked for its printers when a print first needs one, not when the
// editor starts: a default chosen after the start is the one printed on.
TEST_F(PrintServerTest, TheDefaultPrinterChosenAfterTheStartIsTheOneUsed) {
    RunProgram("/usr/sbin/lpadmin", {"-x", m_strPrinter});
    m_bAdded = false;
    CEditorFixture f;
    CQtPrintShell shell(&f.m_window, f.m_window.GetMessageBox(), &f.m_profile);
    f.m_app.AttachPrintShell(&shell);
    ASSERT_TRUE(f.Start({Sound(1000)}));
    RunProgram("/usr/sbin/lpadmin",
               {"-p", m_strPrinter, "-E", "-v",
                "socket://127.0.0.1:" + std::to_string(m_listener.GetPort()), "-m", "raw"});
    m_bAdded = true;
    ASSERT_EQ(RunProgram("/usr/sbin/lpadmin", {"-d", m_strPrinter}).nStatus, 0);
    auto job = std::async(std::launch::async, [this] { return m_listener.Receive(30000); });
    EXPECT_TRUE(f.m_app.GetCommands().Execute(ID_FILE_PRINT_DIRECT));
    EXPECT_TRUE(shell.LastJobPrinted());
    EXPECT_EQ(shell.GetPrinter().printerName().toStdString(), m_strPrinter);
    EXPECT_EQ(Pages(job.get()), 1);
}

TEST_F(PrintServerTest, EditorPrintsSlashPtOnThePrinterGiven) {
    CEditorFixture f;
    CQtPrintShell shell(&f.m_window, f.m_window.GetMessageBox(), &f.m_profile);
    f.m_app.AttachPrintShell(&shell);
    auto job = std::async(std::launch::async, [this] { return m_listener.Receive(30000); });
    EXPECT_FALSE(f.Start({"/pt", Sound(100), m_strPrinter, "raw", "socket"}));
    EXPECT_EQ(f.m_nExitCode, 0);
    EXPECT_EQ(Pages(job.get()), 1);
}

TEST_F(PrintServerTest, CancelledJobReachesNoPaper) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start({Sound(500000)}));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString::fromStdString(m_strPrinter));
    printer.setDocName("cancelled");
    // Cancelled in the progress window after the second of three pages.
    CQtPrinterJob job(printer, [](unsigned uPage) { return uPage < 2; });
    ASSERT_TRUE(job.Start());
    CPrintInfo info;
    info.SetMaxPage(32767);
    unsigned uPages = 0;
    EXPECT_EQ(RunPrintPages(f.m_app.GetView(), info, job, uPages), EPrintResult::Cancelled);
    EXPECT_EQ(uPages, 2u);
    EXPECT_FALSE(job.Finish(EPrintResult::Cancelled));
    EXPECT_EQ(m_listener.Receive(3000), "");
    // The queue keeps no job of it waiting to print.
    EXPECT_EQ(RunProgram("/usr/bin/lpstat", {"-W", "not-completed", "-o", m_strPrinter}).strOut,
              "");
}

TEST(EditorPrintForm, EndsWithAMessageWhenNobodyCanAnswer) {
    // No scheduler at that socket: no printer. Before that, a sound that is not there.
    CTempDir dir;
    const std::string strSound = dir.File("s.wav");
    WriteFile(strSound, PcmWave(1, 8000, 16, Samples16(std::vector<std::int16_t>(100, 0))));
    struct {
        std::string strSound;
        std::string strMessage;
    } aCases[] = {
        {strSound, "mirelo: 印刷を開始できませんでした。\n"},
        {dir.File("missing.wav"), "mirelo: " + dir.File("missing.wav") + " が見つかりません。\n"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.strSound);
        CRunResult r = RunEditorPrint(dir.Path(), c.strSound, 120,
                                      {"CUPS_SERVER=" + dir.File("no-scheduler.sock")});
        EXPECT_EQ(r.nStatus, 1) << r.strErr;
        EXPECT_NE(r.strErr.find(c.strMessage), std::string::npos) << r.strErr;
    }
}

TEST_F(PrintServerTest, EditorSlashPEndsWhenTheSchedulerStopsAnswering) {
    ASSERT_EQ(RunProgram("/usr/sbin/lpadmin", {"-d", m_strPrinter}).nStatus, 0);
    const std::string strSound = Sound(500000);
    CRunResult r;
    {
        CStoppedScheduler stopped;
        if (!stopped.IsStopped()) {
            GTEST_SKIP() << "the scheduler's process is not known (MIRELO_PRINT_DIR/cupsd.pid, "
                            "written by scripts/print-server)";
        }
        // The print system's library waits about three minutes on each of its requests.
        r = RunEditorPrint(m_dir.Path(), strSound, 240);
    }
    EXPECT_EQ(r.nStatus, 1) << r.strErr;
    EXPECT_NE(r.strErr.find("mirelo: 印刷を開始できませんでした。\n"), std::string::npos)
        << r.strErr;
    EXPECT_NE(r.strErr.find("the print system does not answer"), std::string::npos) << r.strErr;
}

TEST_F(PrintServerTest, EditorSlashPEndsEveryTimeOnABusyMachine) {
    ASSERT_EQ(RunProgram("/usr/sbin/lpadmin", {"-d", m_strPrinter}).nStatus, 0);
    const std::string strSound = Sound(500000);
    // A third more busy processes than the cores it may run on, as twenty on fifteen: loaded
    // throughout, yet no single run can take long enough to look stalled on two cores.
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const unsigned uCores = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 2;
    const unsigned uBusy = std::max(2u, uCores * 4 / 3);
    CBusyMachine busy(uBusy);
    ASSERT_EQ(busy.Count(), uBusy);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        auto job = std::async(std::launch::async, [this] { return m_listener.Receive(300000); });
        CRunResult r = RunEditorPrint(m_dir.Path(), strSound, 600);
        ASSERT_EQ(r.nStatus, 0) << r.strErr;
        // 500000 / 220750 + 1 = 3.
        ASSERT_EQ(Pages(job.get()), 3);
    }
}

} // namespace
} // namespace mirelo::test
