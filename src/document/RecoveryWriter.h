// Makes the recovery state durable off the window's thread. The document posts, after each
// change, the manifest that describes the current sound (its files and the change over the
// last of them) and the state files it names; a thread of its own syncs those files, then
// writes the manifest in one step (a temporary, synced, renamed, the folder synced), so that
// at every moment the manifest on disk describes files that are on disk. A later post
// replaces one not yet written; PostRemove removes the manifest. Nothing here waits for the
// disk on the caller's thread; WaitUntilWritten is for the end of the program and tests.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace mirelo {

class CSnapshotDir;

class CRecoveryWriter {
public:
    explicit CRecoveryWriter(CSnapshotDir& snapshotDir);
    ~CRecoveryWriter();
    CRecoveryWriter(const CRecoveryWriter&) = delete;
    CRecoveryWriter& operator=(const CRecoveryWriter&) = delete;

    // The manifest's text and the claimed folder's files it names.
    void Post(const std::string& strManifest, const std::vector<std::string>& aFiles);
    void PostRemove();
    // Blocks until everything posted so far is on disk (or failed); true when it reached it.
    bool WaitUntilWritten();
    // How many manifests were written (for tests and the benchmark).
    std::uint64_t GetWrites() const;

private:
    void Run();

    CSnapshotDir& m_snapshotDir;
    mutable std::mutex m_mutex;
    std::condition_variable m_cvWork;
    std::condition_variable m_cvDone;
    // The manifest to write next; an empty text removes it.
    std::optional<std::string> m_strPending;
    std::set<std::string> m_synced;
    std::vector<std::string> m_aToSync;
    std::uint64_t m_ullPosted = 0;
    std::uint64_t m_ullFinished = 0;
    std::uint64_t m_ullWrites = 0;
    bool m_bLastOk = true;
    bool m_bStop = false;
    std::thread m_thread;
};

} // namespace mirelo
