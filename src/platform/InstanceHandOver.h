// A start's end of the instance channel: sends one open request to the editor listening on
// the local socket and waits, each step bounded, for its answer.
//
// Nobody there (no socket, or a socket nobody listens on, or one closed without an answer as
// an ending editor closes it) is NoEditor: this start may become the editor. A listener that
// does not take the request in time is Busy, never NoEditor: a start that went on as an
// editor of its own while the first one still opens the request would open the files twice.
#pragma once

#include <string>

#include "platform/InstanceChannel.h"

namespace mirelo {

EHandOver HandOverRequest(const std::string& strSocketPath, const std::string& strRequest);

} // namespace mirelo
