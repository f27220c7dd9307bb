// Printing through a real print server: the private CUPS scheduler that ./test starts
// (scripts/print-server), a raw queue of the test's own to a listener on 127.0.0.1 that keeps
// the bytes of each job, and pdfinfo to count the pages that arrived. Skipped, saying why,
// when no scheduler runs.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <future>

#include "app/EditorFixture.h"
#include "platform/qt/QtPrintShell.h"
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
        char buffer[65536];
        for (;;) {
            pollfd q{fd, POLLIN, 0};
            if (poll(&q, 1, nTimeoutMs) != 1) {
                break;
            }
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            strBytes.append(buffer, static_cast<std::size_t>(n));
        }
        close(fd);
        return strBytes;
    }

private:
    int m_fd = -1;
    int m_nPort = 0;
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
    std::string Sound(std::size_t nFrames) {
        const std::string strPath = m_dir.File("s.wav");
        WriteFile(strPath,
                  PcmWave(1, 44100, 16, Samples16(std::vector<std::int16_t>(nFrames, 5000))));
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

TEST_F(PrintServerTest, EditorPrintsSlashPtOnThePrinterGiven) {
    CEditorFixture f;
    CQtPrintShell shell(&f.m_window, f.m_window.GetMessageBox(), &f.m_profile);
    f.m_app.AttachPrintShell(&shell);
    auto job = std::async(std::launch::async, [this] { return m_listener.Receive(30000); });
    EXPECT_FALSE(f.Start({"/pt", Sound(100), m_strPrinter, "raw", "socket"}));
    EXPECT_EQ(f.m_nExitCode, 0);
    EXPECT_EQ(Pages(job.get()), 1);
}

} // namespace
} // namespace mirelo::test
