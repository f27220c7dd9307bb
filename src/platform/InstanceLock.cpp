/*
 * Takes an exclusive flock on a file by polling until a deadline. Acquire opens and checks the
 * file, then tries the lock, and keeps the locked descriptor in m_fdLock, where -1 means not held.
 * Release closes that descriptor, which gives up the lock, and the destructor does the same
 * through Release.
 */
#include "platform/InstanceLock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace mirelo {

namespace {

constexpr int kPollMs = 10;

int OpenLockFile(const std::string& strPath) {
    int fd = open(strPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        // The name exists already, so it is opened as it is; O_NONBLOCK keeps the open from
        // waiting on a special file, which the check below then refuses.
        fd = open(strPath.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 077) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

CInstanceLock::CInstanceLock(std::string strPath) : m_strPath(std::move(strPath)) {}

CInstanceLock::~CInstanceLock() {
    Release();
}

CInstanceLock::EAcquire CInstanceLock::Acquire(int nWaitMs) {
    if (m_fdLock >= 0) {
        return EAcquire::Held;
    }
    int fd = OpenLockFile(m_strPath);
    if (fd < 0) {
        return EAcquire::Unusable;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nWaitMs);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fdLock = fd;
            return EAcquire::Held;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            close(fd);
            return EAcquire::Unusable;
        }
        // Tested after the try, so a wait of 0 still makes one attempt.
        if (std::chrono::steady_clock::now() >= deadline) {
            close(fd);
            return EAcquire::TakenByOther;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

void CInstanceLock::Release() {
    if (m_fdLock >= 0) {
        close(m_fdLock);
        m_fdLock = -1;
    }
}

} // namespace mirelo
