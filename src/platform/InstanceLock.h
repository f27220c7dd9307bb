// The lock that makes "is an editor listening? then this start listens" one step among the
// editor starts of one user and display, so that two starts never both decide to listen.
//
// The lock is an flock on a file of its own in the private runtime folder, created O_EXCL and
// opened without following links; a file there that is not a plain file of the user's is never
// used. The lock is held from Acquire until Release or the end of the process, whichever comes
// first; it never waits without bound.
#pragma once

#include <string>

namespace mirelo {

class CInstanceLock {
public:
    enum class EAcquire { Held, TakenByOther, Unusable };

    explicit CInstanceLock(std::string strPath);
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Waits up to nWaitMs for the lock (0: one try). TakenByOther: another start held it all
    // that time; Unusable: the lock file cannot be made or is not a plain file of the user's.
    EAcquire Acquire(int nWaitMs);
    void Release();
    bool IsHeld() const { return m_fdLock >= 0; }

private:
    std::string m_strPath;
    int m_fdLock = -1;
};

} // namespace mirelo
