// The channel between editor starts of one user on one display: a start with files hands them
// to the editor already running, which opens them; that editor listens for such requests.
// Requests are open requests (platform/OpenRequest.h); nothing else is ever accepted.
//
// Deciding is one step among starts: a start that finds no editor keeps the decision to itself
// until it listens (or ends), so that of starts made at the same moment exactly one becomes
// the editor and the others hand their files to it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mirelo {

// What became of a hand-over. Busy: an editor runs but took no more (its queue of requests
// is full, or it did not answer); NoEditor: none runs, this start is to be the editor.
enum class EHandOver { Taken, Busy, NoEditor };

class CInstanceChannel {
public:
    using COnOpen = std::function<void(const std::vector<std::string>& aPaths)>;

    virtual ~CInstanceChannel() = default;
    // Hands absolute paths (none: only "come to the front") to the running editor.
    virtual EHandOver SendToRunning(const std::vector<std::string>& aPaths) = 0;
    // Becomes the editor that receives requests, replacing a channel a crashed editor left;
    // false when another editor answers on it, another start is deciding, or it cannot be
    // opened. onOpen runs on the user-interface thread, one request at a time, with the window
    // brought to the front.
    virtual bool Listen(COnOpen onOpen) = 0;
};

} // namespace mirelo
