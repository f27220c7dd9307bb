// The user's runtime folder and the editor's local socket in it.
//
// The runtime folder is $XDG_RUNTIME_DIR when that is an absolute path to a folder of the
// user's own that nobody else may enter; otherwise the folder "run" under the per-user state
// folder, created with mode 0700 and checked the same way. The socket is named after the user
// and the display, so editors on two displays of one user never receive each other's files.
#pragma once

#include <string>

namespace mirelo {

// A real folder (not a link) owned by this user, with no access for group or others.
bool IsPrivateFolder(const std::string& strPath);

// The runtime folder; empty when neither choice is usable.
std::string UserRuntimeDir();

// The private fallback folder under the state folder, created when missing; empty when it
// cannot be made private.
std::string FallbackRuntimeDir();

// The display this process shows its windows on, as a file-name part: the Wayland display,
// else the X display without its screen number, else "nodisplay".
std::string DisplayKey();

// The editor's socket for this user and display; empty when there is no runtime folder or
// the path would not fit a local socket address.
std::string InstanceSocketPath();

} // namespace mirelo
