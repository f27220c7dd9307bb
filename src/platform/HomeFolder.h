// The user's home folder, for the per-user settings and state.
//
// $HOME when it holds an absolute path; otherwise (unset, empty or relative, as under some
// service managers and `env -i`) the home folder the password database gives the user. Never a
// guess such as "/" or /tmp: without either, the result is empty and the caller keeps nothing
// on disk.
#pragma once

#include <string>

namespace mirelo {

std::string HomeFolder();

} // namespace mirelo
