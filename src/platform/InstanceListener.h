// The running editor's end of the instance channel: a thread of its own listens on the local
// socket, reads each start's open request and answers it at once, however long the window's
// thread is busy. Taken requests wait in a queue until the window's thread takes them.
//
// The queue is bounded (kMaxQueuedRequests requests, kMaxQueuedBytes bytes of requests in all),
// and so are the connections read at one time, each to one request's size and a few seconds:
// past a bound a start is answered busy, so a flood of starts cannot make the editor grow.
// A request is queued only once its sender has been told it was taken; a malformed or
// unfinished request is dropped without an answer.
//
// Start is called with the instance lock held (platform/InstanceLock.h), so that no other
// start decides about the socket meanwhile.
#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace mirelo {

class CInstanceListener {
public:
    static constexpr std::size_t kMaxQueuedRequests = 64;
    static constexpr std::size_t kMaxQueuedBytes = 1024 * 1024;
    static constexpr std::size_t kMaxConnections = 32;
    static constexpr int kRequestMs = 5000;

    // Runs on the listening thread after a request was queued.
    using COnQueued = std::function<void()>;

    explicit CInstanceListener(std::string strSocketPath);
    ~CInstanceListener();
    CInstanceListener(const CInstanceListener&) = delete;
    CInstanceListener& operator=(const CInstanceListener&) = delete;

    // Listens on the socket, replacing one that no listener answers on (a crashed editor's);
    // false when a listener answers there or the socket cannot be made.
    bool Start(COnQueued onQueued);
    // Ends the listening thread and closes the socket; requests still queued stay takeable.
    void Stop();
    // Removes the socket's name when it is still the one this listener made.
    void RemoveSocket();
    // The oldest queued request's paths; false when none waits.
    bool TakeRequest(std::vector<std::string>& aPaths);

private:
    struct CConnection {
        int fd;
        std::string strBytes;
        std::chrono::steady_clock::time_point deadline;
    };

    void Run();
    void Accept();
    // False when the connection is finished with (and closed).
    bool Read(CConnection& connection);
    void Answer(int fd, const std::string& strRequest);

    std::string m_strSocketPath;
    COnQueued m_onQueued;
    int m_fdListen = -1;
    int m_fdStopRead = -1;
    int m_fdStopWrite = -1;
    // The socket's name as this listener made it (an inode number alone may come back).
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    timespec m_changed{};
    std::vector<CConnection> m_aConnections;
    std::mutex m_mutex;
    std::deque<std::string> m_aQueue;
    std::size_t m_iQueuedBytes = 0;
    std::thread m_thread;
};

} // namespace mirelo
