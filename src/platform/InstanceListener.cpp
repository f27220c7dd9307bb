/*
 * Listens on a local socket from a thread of its own, gathers each sender's bytes into a whole
 * request, answers with one byte and queues what it accepted. Start binds the socket and launches
 * Run, which polls, reads and accepts; Answer fills m_aQueue and calls the callback on that
 * thread, and TakeRequest empties it on the caller's. The queue and its byte count are shared
 * under m_mutex, while the connections belong to the thread until Stop has joined it. RemoveSocket
 * is a separate step that deletes the socket's name.
 */
#include "platform/InstanceListener.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/OpenRequest.h"

namespace mirelo {

namespace {

constexpr int kBacklog = 64;

bool MakeAddress(const std::string& strPath, sockaddr_un& addr) {
    addr = {};
    addr.sun_family = AF_UNIX;
    if (strPath.empty() || strPath.size() >= sizeof(addr.sun_path)) {
        return false;
    }
    strPath.copy(addr.sun_path, sizeof(addr.sun_path) - 1);
    return true;
}

// Whether a listener answers on the socket: a refused connection means nobody listens there
// (a full backlog still means somebody does).
bool IsAnswered(const sockaddr_un& addr) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        // Without a socket to ask with, assume somebody listens, so that Start does not remove a
        // live socket.
        return true;
    }
    bool bAnswered = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0 ||
                     (errno != ECONNREFUSED && errno != ENOENT);
    close(fd);
    return bAnswered;
}

void CloseQuietly(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

} // namespace

CInstanceListener::CInstanceListener(std::string strSocketPath)
    : m_strSocketPath(std::move(strSocketPath)) {}

CInstanceListener::~CInstanceListener() {
    Stop();
}

bool CInstanceListener::Start(COnQueued onQueued) {
    sockaddr_un addr{};
    if (m_fdListen >= 0 || !MakeAddress(m_strSocketPath, addr)) {
        return false;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const sockaddr* pAddr = reinterpret_cast<const sockaddr*>(&addr);
    bool bBound = bind(fd, pAddr, sizeof(addr)) == 0;
    // A crashed editor leaves its socket's name behind, and bind fails on an existing name. It is
    // replaced only once a connection attempt shows that nobody listens.
    if (!bBound && errno == EADDRINUSE && !IsAnswered(addr)) {
        // Only a socket is replaced; anything else of that name is left as it is.
        struct stat st {};
        if (lstat(m_strSocketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) &&
            unlink(m_strSocketPath.c_str()) == 0) {
            bBound = bind(fd, pAddr, sizeof(addr)) == 0;
        }
    }
    struct stat st {};
    int aFdsStop[2] = {-1, -1};
    if (!bBound || listen(fd, kBacklog) != 0 || lstat(m_strSocketPath.c_str(), &st) != 0 ||
        pipe2(aFdsStop, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(fd);
        return false;
    }
    // The fields are set before the thread starts, since Run reads them without a lock.
    m_fdListen = fd;
    m_fdStopRead = aFdsStop[0];
    m_fdStopWrite = aFdsStop[1];
    m_dev = st.st_dev;
    m_ino = st.st_ino;
    m_changed = st.st_ctim;
    m_onQueued = std::move(onQueued);
    m_thread = std::thread([this] { Run(); });
    return true;
}

// The byte in the pipe wakes poll, which may otherwise wait without limit. Must not be called from
// onQueued, as a thread cannot join itself. A second call finds nothing left to do, and requests
// already queued stay for TakeRequest.
void CInstanceListener::Stop() {
    if (m_thread.joinable()) {
        (void)!write(m_fdStopWrite, "x", 1);
        m_thread.join();
    }
    for (CConnection& connection : m_aConnections) {
        close(connection.fd);
    }
    m_aConnections.clear();
    CloseQuietly(m_fdListen);
    CloseQuietly(m_fdStopRead);
    CloseQuietly(m_fdStopWrite);
}

// Device, inode and change time must all match those noted in Start, because another editor may
// have put its own socket under this name, perhaps with a reused inode number. m_ino at 0 means
// nothing is noted, so a second call does nothing.
void CInstanceListener::RemoveSocket() {
    struct stat st {};
    if (m_ino != 0 && lstat(m_strSocketPath.c_str(), &st) == 0 && st.st_dev == m_dev &&
        st.st_ino == m_ino && st.st_ctim.tv_sec == m_changed.tv_sec &&
        st.st_ctim.tv_nsec == m_changed.tv_nsec) {
        unlink(m_strSocketPath.c_str());
    }
    m_ino = 0;
}

bool CInstanceListener::TakeRequest(std::vector<std::string>& aPaths) {
    std::string strRequest;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_aQueue.empty()) {
            return false;
        }
        strRequest = std::move(m_aQueue.front());
        m_aQueue.pop_front();
        m_iQueuedBytes -= strRequest.size();
    }
    // Queued requests were decoded when they arrived.
    return DecodeOpenRequest(strRequest, aPaths) == EOpenRequestState::Complete;
}

void CInstanceListener::Run() {
    std::vector<pollfd> aFds;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        // The deadline is set once at accept and not moved by later bytes, so a slow sender loses
        // its place after kRequestMs.
        std::erase_if(m_aConnections, [&](const CConnection& connection) {
            if (connection.deadline > now) {
                return false;
            }
            close(connection.fd);
            return true;
        });
        int nTimeoutMs = -1;
        for (const CConnection& connection : m_aConnections) {
            // The cast rounds down, so 1 is added: with 0.4 ms left a timeout of 0 would spin
            // until the deadline, while 1 wakes just after it.
            auto nLeft =
                std::chrono::duration_cast<std::chrono::milliseconds>(connection.deadline - now)
                    .count() +
                1;
            nTimeoutMs = nTimeoutMs < 0 ? static_cast<int>(nLeft)
                                        : std::min(nTimeoutMs, static_cast<int>(nLeft));
        }
        // The first two slots are fixed, so connection i is polled at i + 2.
        aFds.assign({{m_fdStopRead, POLLIN, 0}, {m_fdListen, POLLIN, 0}});
        for (const CConnection& connection : m_aConnections) {
            aFds.push_back({connection.fd, POLLIN, 0});
        }
        if (poll(aFds.data(), aFds.size(), nTimeoutMs) < 0 && errno != EINTR) {
            return;
        }
        if (aFds[0].revents != 0) {
            return;
        }
        // The connections polled are the first ones; those accepted now come after them.
        std::size_t iPolled = aFds.size() - 2;
        std::vector<CConnection> aKept;
        for (std::size_t i = 0; i < iPolled; ++i) {
            // Read has closed the descriptor when it returns false, so the connection only has to
            // be left out of aKept.
            if (aFds[i + 2].revents == 0 || Read(m_aConnections[i])) {
                aKept.push_back(std::move(m_aConnections[i]));
            }
        }
        m_aConnections = std::move(aKept);
        // Accepting comes last, so that places freed in this round can be used again.
        if (aFds[1].revents != 0) {
            Accept();
        }
    }
}

void CInstanceListener::Accept() {
    for (;;) {
        int fd = accept4(m_fdListen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        if (m_aConnections.size() >= kMaxConnections) {
            (void)!send(fd, &kOpenRequestBusy, 1, MSG_NOSIGNAL);
            close(fd);
            continue;
        }
        m_aConnections.push_back(
            {fd, {}, std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestMs)});
    }
}

bool CInstanceListener::Read(CConnection& connection) {
    // One byte past the largest request shows that a sender sent too much.
    char szBuffer[65536];
    std::size_t iWant =
        std::min(sizeof(szBuffer), kMaxOpenRequestBytes + 1 - connection.strBytes.size());
    ssize_t nRead = read(connection.fd, szBuffer, iWant);
    if (nRead < 0 && (errno == EAGAIN || errno == EINTR)) {
        return true;
    }
    if (nRead > 0) {
        connection.strBytes.append(szBuffer, static_cast<std::size_t>(nRead));
    }
    std::vector<std::string> aPaths;
    EOpenRequestState eState = DecodeOpenRequest(connection.strBytes, aPaths);
    // Only more bytes can finish a request; at the end of the stream or on an error it is dropped
    // without an answer.
    if (eState == EOpenRequestState::Incomplete && nRead > 0) {
        return true;
    }
    if (eState == EOpenRequestState::Complete) {
        Answer(connection.fd, connection.strBytes);
    }
    close(connection.fd);
    return false;
}

void CInstanceListener::Answer(int fd, const std::string& strRequest) {
    bool bQueued = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bool bRoom = m_aQueue.size() < kMaxQueuedRequests &&
                     m_iQueuedBytes + strRequest.size() <= kMaxQueuedBytes;
        char chAnswer = bRoom ? kOpenRequestAccepted : kOpenRequestBusy;
        // Queued only if the answer went out, since a sender that gets none may become an editor
        // and open the files itself.
        if (send(fd, &chAnswer, 1, MSG_NOSIGNAL) == 1 && bRoom) {
            m_aQueue.push_back(strRequest);
            m_iQueuedBytes += strRequest.size();
            bQueued = true;
        }
    }
    // Called after the lock is released, so that the callback may call TakeRequest, which takes
    // the same mutex.
    if (bQueued && m_onQueued) {
        m_onQueued();
    }
}

} // namespace mirelo
