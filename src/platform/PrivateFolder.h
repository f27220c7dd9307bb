// Folders private to the user: the state folder and the settings folder are used only through
// these checks, so that another local user can neither read them nor swap them for a folder or a
// link of theirs between a check and a write.
//
// OpenPrivateFolder accepts a folder (made, with its missing parents, when asked) only when it
// is a real folder (never followed through a link) owned by the user, and every folder above it
// is the user's or root's and not writable by everyone unless sticky; the folder is then set to
// 0700 and its descriptor returned (close-on-exec), -1 when refused. Files inside are then opened
// relative to that descriptor (openat with O_NOFOLLOW), never by a path that could be swapped.
#pragma once

#include <string>
#include <vector>

namespace mirelo {

int OpenPrivateFolder(const std::string& strPath, bool bCreate);

// mkdir -p; every folder made is private to the user. Failures show when the folder is opened.
void MakePrivateFolders(const std::string& strPath);

// The names in the open folder, without "." and "..".
std::vector<std::string> ListFolder(int fdFolder);

// 16 random hexadecimal digits; empty when the system gives no randomness.
std::string RandomHex();

} // namespace mirelo
