/*
 * Returns the first absolute path of the environment and the password entry, without checking that
 * it exists.
 */
#include "platform/HomeFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace mirelo {

std::string HomeFolder() {
    const char* pszHome = std::getenv("HOME");
    if (pszHome != nullptr && pszHome[0] == '/') {
        return pszHome;
    }
    struct passwd pw {};
    struct passwd* pResult = nullptr;
    std::vector<char> aBuffer(16384);
    // A user without an entry also gives 0, with pResult left null.
    if (getpwuid_r(geteuid(), &pw, aBuffer.data(), aBuffer.size(), &pResult) == 0 &&
        pResult != nullptr && pw.pw_dir != nullptr && pw.pw_dir[0] == '/') {
        return pw.pw_dir;
    }
    return {};
}

} // namespace mirelo
