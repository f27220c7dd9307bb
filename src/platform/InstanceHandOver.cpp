/*
 * Sends one request over a fresh non-blocking local socket and turns the outcome into an
 * EHandOver. HandOverRequest runs Connect, WriteAll and ReadAnswer in that order on one descriptor
 * and closes it whatever they return. Each step sets its own deadline, so the limits add up: 1
 * second to connect, 2 to write and 10 for the answer make 13.
 */
#include "platform/InstanceHandOver.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "platform/OpenRequest.h"

namespace mirelo {

namespace {

using CClock = std::chrono::steady_clock;

constexpr auto kConnectTime = std::chrono::milliseconds(1000);
constexpr auto kWriteTime = std::chrono::milliseconds(2000);
// The running editor answers from a thread of its own; this only bounds a stuck one.
constexpr auto kAnswerTime = std::chrono::milliseconds(10000);
constexpr auto kRetryTime = std::chrono::milliseconds(10);

// Stops at 0, since a negative timeout would make poll wait without limit.
int MillisecondsTo(CClock::time_point deadline) {
    auto nLeft =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - CClock::now()).count();
    return nLeft > 0 ? static_cast<int>(nLeft) : 0;
}

enum class EConnect { Connected, Nobody, Full };

// Full: the listener's backlog stayed full.
EConnect Connect(int fd, const std::string& strSocketPath) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path must leave room for its closing null, which the zeroed addr supplies.
    if (strSocketPath.size() >= sizeof(addr.sun_path)) {
        return EConnect::Nobody;
    }
    strSocketPath.copy(addr.sun_path, sizeof(addr.sun_path) - 1);
    const auto deadline = CClock::now() + kConnectTime;
    for (;;) {
        if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0) {
            return EConnect::Connected;
        }
        // On a non-blocking local socket EAGAIN means a full backlog. The socket is not connected
        // yet, so there is nothing to poll for, and the loop sleeps and tries again.
        if (errno != EAGAIN) {
            return EConnect::Nobody;
        }
        if (CClock::now() >= deadline) {
            return EConnect::Full;
        }
        std::this_thread::sleep_for(kRetryTime);
    }
}

// False when the listener did not read the request in time.
bool WriteAll(int fd, const std::string& strRequest) {
    const auto deadline = CClock::now() + kWriteTime;
    std::size_t iDone = 0;
    while (iDone < strRequest.size()) {
        ssize_t n = send(fd, strRequest.data() + iDone, strRequest.size() - iDone, MSG_NOSIGNAL);
        if (n > 0) {
            iDone += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            // Closed by the listener: its answer, if any, is still there to read.
            return true;
        }
        pollfd p{fd, POLLOUT, 0};
        // Only 0, the deadline, gives up; an interrupted poll returns -1 and goes back to send
        // with the time still left.
        if (poll(&p, 1, MillisecondsTo(deadline)) == 0) {
            return false;
        }
    }
    return true;
}

EHandOver ReadAnswer(int fd) {
    const auto deadline = CClock::now() + kAnswerTime;
    for (;;) {
        char chAnswer = 0;
        ssize_t n = recv(fd, &chAnswer, 1, 0);
        if (n == 1) {
            // One byte decides: any value but the accepted one counts as Busy.
            return chAnswer == kOpenRequestAccepted ? EHandOver::Taken : EHandOver::Busy;
        }
        // n == 0 is tested first because errno means something only after a failed recv.
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            return EHandOver::NoEditor;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, MillisecondsTo(deadline)) == 0) {
            return EHandOver::Busy;
        }
    }
}

} // namespace

EHandOver HandOverRequest(const std::string& strSocketPath, const std::string& strRequest) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return EHandOver::NoEditor;
    }
    EHandOver eResult = EHandOver::NoEditor;
    switch (Connect(fd, strSocketPath)) {
    case EConnect::Connected:
        eResult = WriteAll(fd, strRequest) ? ReadAnswer(fd) : EHandOver::Busy;
        break;
    case EConnect::Full:
        eResult = EHandOver::Busy;
        break;
    case EConnect::Nobody:
        break;
    }
    close(fd);
    return eResult;
}

} // namespace mirelo
