// The channel between editor starts of one user on one display: a start with files hands them
// to the editor already running, which opens them; that editor listens for such requests.
// Requests are open requests (platform/OpenRequest.h); nothing else is ever accepted.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mirelo {

class CInstanceChannel {
public:
    using COnOpen = std::function<void(const std::vector<std::string>& paths)>;

    virtual ~CInstanceChannel() = default;
    // Hands absolute paths (none: only "come to the front") to the running editor; true when
    // one took them.
    virtual bool SendToRunning(const std::vector<std::string>& paths) = 0;
    // Becomes the editor that receives requests, replacing a channel a crashed editor left;
    // false when another editor answers on it or it cannot be opened. onOpen runs on the
    // user-interface thread, one request at a time, with the window brought to the front.
    virtual bool Listen(COnOpen onOpen) = 0;
};

} // namespace mirelo
