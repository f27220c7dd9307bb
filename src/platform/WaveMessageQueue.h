// A notifier for programs without a window: device threads post their messages into a queue,
// and the user-interface thread takes them out in order with Wait. The command line's wait loop
// and the tests use it; the editor's window posts to its own event queue instead.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/WaveDevice.h"

namespace mirelo {

class CWaveMessageQueue : public CDeviceNotifier {
public:
    struct CMessage {
        EWaveMessage eMessage;
        WAVEHDR* pHdr;
    };

    void Post(EWaveMessage eMessage, WAVEHDR* pHdr) override;
    // Takes the oldest message, waiting up to the timeout for one; false when none came.
    bool Wait(std::chrono::milliseconds timeout, CMessage& message);
    std::size_t GetPendingCount();

private:
    std::mutex m_mutex;
    std::condition_variable m_cvPosted;
    std::deque<CMessage> m_aMessages;
};

} // namespace mirelo
