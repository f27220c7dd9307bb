/*
 * Keeps a fixed table of paths that a signal handler can unlink without allocating or locking.
 * Registering claims a slot, fills it and marks it live; forgetting undoes that in reverse. The
 * handler walks the live slots, then the record folder, and finally lets the signal end the
 * process.
 */
#include "platform/TempFiles.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace mirelo {

namespace {

// Read by the signal handler: the flags are lock-free atomics and a path is written before its
// slot is marked live, so the handler never sees half a path.
struct CTempSlot {
    std::atomic<bool> bTaken{false};
    std::atomic<bool> bLive{false};
    std::atomic<bool> bKeep{false};
    char szPath[PATH_MAX];
    char szRecord[PATH_MAX];
};

CTempSlot g_aSlots[16];

// The record folder, written while bRecordFolder is false.
std::atomic<bool> g_bRecordFolder{false};
char g_szRecordFolder[PATH_MAX];
char g_szRecordLock[PATH_MAX];
char g_szRecordParent[PATH_MAX];

static_assert(std::atomic<bool>::is_always_lock_free);

void OnEndingSignal(int nSignal) {
    bool bKept = false;
    for (CTempSlot& slot : g_aSlots) {
        if (!slot.bLive.load()) {
            continue;
        }
        if (slot.bKeep.load()) {
            bKept = true;
            continue;
        }
        unlink(slot.szPath);
        if (slot.szRecord[0] != '\0') {
            unlink(slot.szRecord);
        }
    }
    // A kept temporary still needs its record at the next start, so one kept slot spares the whole
    // folder. rmdir refuses a folder that is not empty.
    if (!bKept && g_bRecordFolder.load()) {
        unlink(g_szRecordLock);
        rmdir(g_szRecordFolder);
        rmdir(g_szRecordParent); // when no other process has records
    }
    // The signal is blocked while its handler runs, so the raised one is delivered with the
    // default action once this returns.
    std::signal(nSignal, SIG_DFL);
    std::raise(nSignal);
}

bool CopyPath(char* pszTo, const std::string& str) {
    // The terminator needs a byte too, so a path of exactly PATH_MAX characters is refused.
    if (str.size() >= PATH_MAX) {
        return false;
    }
    std::memcpy(pszTo, str.c_str(), str.size() + 1);
    return true;
}

sigset_t EndingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&set, nSignal);
    }
    return set;
}

} // namespace

void RemoveTempFilesOnSignals() {
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // A null new action only queries the current one.
        if (sigaction(nSignal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        sigaction(nSignal, &action, nullptr);
    }
}

int RegisterTempFile(const std::string& strPath, const std::string& strRecordPath) {
    // Checked before a slot is claimed, so the copies below cannot fail and leave one taken.
    if (strPath.size() >= PATH_MAX || strRecordPath.size() >= PATH_MAX) {
        return -1;
    }
    for (int n = 0; n < static_cast<int>(std::size(g_aSlots)); ++n) {
        CTempSlot& slot = g_aSlots[n];
        // Reset for each slot, because a failed exchange overwrites it with true.
        bool bFree = false;
        if (slot.bTaken.compare_exchange_strong(bFree, true)) {
            CopyPath(slot.szPath, strPath);
            CopyPath(slot.szRecord, strRecordPath);
            slot.bKeep.store(false);
            slot.bLive.store(true);
            return n;
        }
    }
    return -1;
}

void KeepTempFile(int nSlot, bool bKeep) {
    if (nSlot >= 0) {
        g_aSlots[nSlot].bKeep.store(bKeep);
    }
}

void ForgetTempFile(int nSlot) {
    if (nSlot < 0) {
        return;
    }
    // Live goes first and taken last, so no other thread can refill the slot while the handler
    // still reads it.
    g_aSlots[nSlot].bLive.store(false);
    g_aSlots[nSlot].bKeep.store(false);
    g_aSlots[nSlot].bTaken.store(false);
}

void SetTempRecordFolder(const std::string& strFolder, const std::string& strLock) {
    g_bRecordFolder.store(false);
    // For "/s/m/7" the parent is "/s/m". If a path is too long the flag stays false and the
    // handler leaves the folders alone.
    if (!strFolder.empty() && CopyPath(g_szRecordFolder, strFolder) &&
        CopyPath(g_szRecordLock, strLock) &&
        CopyPath(g_szRecordParent, strFolder.substr(0, strFolder.rfind('/')))) {
        g_bRecordFolder.store(true);
    }
}

CEndingSignalsHeld::CEndingSignalsHeld() {
    sigset_t set = EndingSignals();
    pthread_sigmask(SIG_BLOCK, &set, &m_old);
}

CEndingSignalsHeld::~CEndingSignalsHeld() {
    // Restoring the saved mask, not unblocking, lets holds nest: an inner one ending leaves the
    // signals blocked.
    pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
}

} // namespace mirelo
