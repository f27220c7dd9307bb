#include "platform/TempFiles.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace mirelo {

namespace {

// Read by the signal handler: the flags are lock-free atomics and a path is written before its
// slot is marked live, so the handler never sees half a path.
struct CTempSlot {
    std::atomic<bool> bTaken{false};
    std::atomic<bool> bLive{false};
    char szPath[PATH_MAX];
};

CTempSlot g_aSlots[16];

static_assert(std::atomic<bool>::is_always_lock_free);

void OnEndingSignal(int nSignal) {
    for (CTempSlot& slot : g_aSlots) {
        if (slot.bLive.load()) {
            unlink(slot.szPath);
        }
    }
    std::signal(nSignal, SIG_DFL);
    std::raise(nSignal);
}

} // namespace

void RemoveTempFilesOnSignals() {
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(nSignal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        sigaction(nSignal, &action, nullptr);
    }
}

int RegisterTempFile(const std::string& strPath) {
    if (strPath.size() >= PATH_MAX) {
        return -1;
    }
    for (int n = 0; n < static_cast<int>(std::size(g_aSlots)); ++n) {
        CTempSlot& slot = g_aSlots[n];
        bool bFree = false;
        if (slot.bTaken.compare_exchange_strong(bFree, true)) {
            std::memcpy(slot.szPath, strPath.c_str(), strPath.size() + 1);
            slot.bLive.store(true);
            return n;
        }
    }
    return -1;
}

void ForgetTempFile(int nSlot) {
    if (nSlot < 0) {
        return;
    }
    g_aSlots[nSlot].bLive.store(false);
    g_aSlots[nSlot].bTaken.store(false);
}

} // namespace mirelo
