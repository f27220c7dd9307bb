/*
 * Hands messages from posting threads to a waiting one through a mutex-guarded queue, oldest
 * first.
 */
#include "platform/WaveMessageQueue.h"

namespace mirelo {

void CWaveMessageQueue::Post(EWaveMessage eMessage, WAVEHDR* pHdr) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_aMessages.push_back({eMessage, pHdr});
    }
    m_cvPosted.notify_one();
}

bool CWaveMessageQueue::Wait(std::chrono::milliseconds timeout, CMessage& message) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is tested before sleeping too, so a message posted earlier is taken at once,
    // even with a zero timeout.
    if (!m_cvPosted.wait_for(lock, timeout, [this] { return !m_aMessages.empty(); })) {
        return false;
    }
    message = m_aMessages.front();
    m_aMessages.pop_front();
    return true;
}

std::size_t CWaveMessageQueue::GetPendingCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_aMessages.size();
}

} // namespace mirelo
