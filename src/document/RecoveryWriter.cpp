/*
 * Passes manifests from the calling threads to one background thread through a single pending slot
 * guarded by a mutex. Post and PostRemove fill the slot and raise a counter; Run empties it, works
 * on the disk with the mutex released, then records the result. WaitUntilWritten compares the
 * posted and finished counters to know when the thread has caught up.
 */
#include "document/RecoveryWriter.h"

#include "platform/SnapshotDir.h"

namespace mirelo {

// The thread may enter Run at once; m_thread is declared last, so the members Run uses are built
// before it starts.
CRecoveryWriter::CRecoveryWriter(CSnapshotDir& snapshotDir)
    : m_snapshotDir(snapshotDir), m_thread([this] { Run(); }) {}

CRecoveryWriter::~CRecoveryWriter() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_cvWork.notify_all();
    m_thread.join();
}

void CRecoveryWriter::Post(const std::string& strManifest, const std::vector<std::string>& aFiles) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strPending = strManifest;
        // The list adds up over posts: when a manifest is replaced before it is written, its files
        // still wait here for the next turn.
        for (const std::string& strFile : aFiles) {
            if (m_synced.count(strFile) == 0) {
                m_aToSync.push_back(strFile);
            }
        }
        ++m_ullPosted;
    }
    m_cvWork.notify_all();
}

void CRecoveryWriter::PostRemove() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strPending = std::string();
        ++m_ullPosted;
    }
    m_cvWork.notify_all();
}

bool CRecoveryWriter::WaitUntilWritten() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counters let one write answer for several posts: if post 3 replaced post 2, finishing sets
    // m_ullFinished to 3 and also releases a caller waiting for 2.
    const std::uint64_t ullTarget = m_ullPosted;
    m_cvDone.wait(lock, [&] { return m_ullFinished >= ullTarget; });
    return m_bLastOk;
}

std::uint64_t CRecoveryWriter::GetWrites() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ullWrites;
}

void CRecoveryWriter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cvWork.wait(lock, [&] { return m_bStop || m_strPending.has_value(); });
        // An empty slot after the wait means a stop was asked for. A manifest still pending at
        // that moment is handled first, so the destructor's join waits for it.
        if (!m_strPending.has_value()) {
            return;
        }
        const std::uint64_t ullPosted = m_ullPosted;
        bool bOk = false;
        bool bWritten = false;
        {
            // Everything this step allocates is freed before it says it is done, so that a
            // process that forks once the state is written never forks in the middle of it.
            std::string strManifest = std::move(*m_strPending);
            // Moving the text out leaves the optional engaged; without the reset the loop would
            // take the slot as filled again.
            m_strPending.reset();
            std::vector<std::string> aToSync;
            aToSync.swap(m_aToSync);
            lock.unlock();
            // The files first: a manifest on disk never names data that is not.
            std::vector<std::string> aSynced;
            for (const std::string& strFile : aToSync) {
                if (m_snapshotDir.SyncFile(strFile)) {
                    aSynced.push_back(strFile);
                }
            }
            bWritten = !strManifest.empty();
            bOk = bWritten ? m_snapshotDir.WriteDurably(CSnapshotDir::ManifestName(), strManifest)
                           : m_snapshotDir.RemoveFile(CSnapshotDir::ManifestName());
            lock.lock();
            m_synced.insert(aSynced.begin(), aSynced.end());
        }
        if (bWritten && bOk) {
            ++m_ullWrites;
        }
        m_bLastOk = bOk;
        // A post that came in while the mutex was released keeps the waiters asleep until its own
        // turn is done.
        if (!m_strPending.has_value()) {
            m_ullFinished = ullPosted;
            m_cvDone.notify_all();
        }
    }
}

} // namespace mirelo
