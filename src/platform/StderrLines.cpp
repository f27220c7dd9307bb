/*
 * Replaces descriptor 2 with the writing end of a pipe and passes what arrives there on, line by
 * line, to a saved copy of the original. The constructor sets this up and starts the thread that
 * runs Read, which cuts the bytes into lines for WriteLine. The destructor restores descriptor 2
 * first, then raises m_bEnding and joins, and closes its own descriptors only when the thread is
 * gone. A negative m_fdOriginal means that the set-up failed and the destructor has nothing to
 * undo.
 */
#include "platform/StderrLines.h"

#include "platform/FileIo.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// The sanitizers' own interface, present only in a sanitized build.
extern "C" void __sanitizer_set_report_fd(void* pFd) __attribute__((weak));

namespace mirelo {

namespace {

// Once the standard error is back, what is still in the pipe is drained for at most this long:
// a process started meanwhile may hold the pipe's other end for ever.
constexpr std::chrono::milliseconds kDrainTime{1000};

} // namespace

CStderrLines::CStderrLines(std::string strPrefix, std::vector<std::string> aKeptStarts)
    : m_strPrefix(std::move(strPrefix)), m_aKeptStarts(std::move(aKeptStarts)) {
    int aFds[2] = {-1, -1};
    // The copy gets a number of 3 or more, so it cannot land on a standard descriptor that happens
    // to be closed.
    m_fdOriginal = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (m_fdOriginal < 0) {
        return;
    }
    if (pipe2(aFds, O_CLOEXEC) != 0 || dup2(aFds[1], STDERR_FILENO) < 0) {
        for (int fd : aFds) {
            if (fd >= 0) {
                close(fd);
            }
        }
        close(m_fdOriginal);
        m_fdOriginal = -1;
        return;
    }
    // Descriptor 2 is now this process's only writing end, so restoring it lets the reader see the
    // end of the pipe; with this one left open, read would never return 0.
    close(aFds[1]);
    m_fdRead = aFds[0];
    if (__sanitizer_set_report_fd != nullptr) {
        __sanitizer_set_report_fd(
            reinterpret_cast<void*>(static_cast<std::intptr_t>(m_fdOriginal)));
    }
    m_reader = std::thread([this] { Read(); });
}

CStderrLines::~CStderrLines() {
    if (m_fdOriginal < 0) {
        return;
    }
    std::fflush(stderr);
    dup2(m_fdOriginal, STDERR_FILENO);
    if (__sanitizer_set_report_fd != nullptr) {
        __sanitizer_set_report_fd(
            reinterpret_cast<void*>(static_cast<std::intptr_t>(STDERR_FILENO)));
    }
    m_bEnding.store(true);
    m_reader.join();
    close(m_fdRead);
    close(m_fdOriginal);
}

void CStderrLines::WriteLine(const std::string& strLine) {
    for (const std::string& strStart : m_aKeptStarts) {
        if (strLine.compare(0, strStart.size(), strStart) == 0) {
            WriteAll(m_fdOriginal, strLine);
            return;
        }
    }
    WriteAll(m_fdOriginal, m_strPrefix + strLine);
}

void CStderrLines::Read() {
    std::string strLine;
    std::chrono::steady_clock::time_point drainEnd{};
    char szBuffer[4096];
    for (;;) {
        pollfd pfd{m_fdRead, POLLIN, 0};
        const bool bEnding = m_bEnding.load();
        if (bEnding && drainEnd == std::chrono::steady_clock::time_point{}) {
            drainEnd = std::chrono::steady_clock::now() + kDrainTime;
        }
        // A silent pipe ends the drain through the poll timeout below; this limit ends it when
        // another process keeps writing.
        if (bEnding && std::chrono::steady_clock::now() > drainEnd) {
            break;
        }
        int nReady = poll(&pfd, 1, bEnding ? 50 : 100);
        if (nReady < 0 && errno == EINTR) {
            continue;
        }
        if (nReady == 0) {
            if (bEnding) {
                break; // nothing more is coming from this program
            }
            continue;
        }
        ssize_t n = read(m_fdRead, szBuffer, sizeof szBuffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        strLine.append(szBuffer, static_cast<std::size_t>(n));
        // One read may bring several lines or part of one: of "ab\ncd", "ab" goes out with its
        // newline and "cd" waits for more.
        for (std::size_t iEnd = strLine.find('\n'); iEnd != std::string::npos;
             iEnd = strLine.find('\n')) {
            WriteLine(strLine.substr(0, iEnd + 1));
            strLine.erase(0, iEnd + 1);
        }
    }
    if (!strLine.empty()) {
        WriteLine(strLine + "\n");
    }
}

} // namespace mirelo
