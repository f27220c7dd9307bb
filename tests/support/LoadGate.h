// A gate for the background read of a sound: the reading threads stop before every piece from
// a chosen byte on until the test opens it, so that a test sees the load at a point of its
// choosing. WaitUntilReady waits for the complete part to reach that point.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "document/MireloDoc.h"

namespace mirelo::test {

class CLoadGate {
public:
    explicit CLoadGate(std::uint64_t ullHoldFrom) : m_ullHoldFrom(ullHoldFrom) {}
    ~CLoadGate() { Open(); }

    CWaveLoader::CGate Gate() {
        return [this](std::uint64_t ullFirstByte, const std::atomic<bool>& bStopped) {
            if (ullFirstByte < m_ullHoldFrom) {
                return;
            }
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_nHeld;
            // The stop flag does not notify: it is looked at every millisecond.
            while (!m_bOpen && !bStopped.load()) {
                m_changed.wait_for(lock, std::chrono::milliseconds(1));
            }
        };
    }
    void Open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpen = true;
        m_changed.notify_all();
    }
    // Until the document's complete part reaches the held byte and a thread waits there.
    bool WaitUntilReady(const CMireloDoc& doc) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_nHeld > 0 && doc.GetReadyBytes() == m_ullHoldFrom) {
                    return true;
                }
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    const std::uint64_t m_ullHoldFrom;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nHeld = 0;
    bool m_bOpen = false;
};

} // namespace mirelo::test
