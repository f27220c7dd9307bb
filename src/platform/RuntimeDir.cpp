/*
 * Works out where the editor's local socket lies, without making the socket itself.
 * InstanceSocketPath joins the folder from UserRuntimeDir with a name from DisplayKey. An empty
 * folder path means failure and is handed on to the caller as an empty socket path. The fallback
 * creates its folders on the way.
 */
#include "platform/RuntimeDir.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/SnapshotDir.h"

namespace mirelo {

namespace {

std::string Env(const char* pszName) {
    const char* psz = std::getenv(pszName);
    return psz != nullptr ? psz : "";
}

std::string FileNamePart(const std::string& strText) {
    std::string strOut;
    for (char c : strText) {
        bool bPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-';
        strOut += bPlain ? c : '_';
    }
    return strOut;
}

} // namespace

bool IsPrivateFolder(const std::string& strPath) {
    struct stat st {};
    // lstat looks at a link itself, so a link to a folder fails S_ISDIR. Mode 0700 passes and 0750
    // does not.
    return !strPath.empty() && strPath[0] == '/' && lstat(strPath.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string FallbackRuntimeDir() {
    std::string strState = CSnapshotDir::DefaultRoot();
    std::string strDir = strState + "/run";
    for (std::size_t i = 1; i < strState.size(); ++i) {
        if (strState[i] == '/') {
            mkdir(strState.substr(0, i).c_str(), 0755);
        }
    }
    mkdir(strState.c_str(), 0700);
    // mkdir leaves the mode and owner of an existing folder alone, so EEXIST is accepted here and
    // IsPrivateFolder still has to check the result.
    if (mkdir(strDir.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    return IsPrivateFolder(strDir) ? strDir : std::string();
}

std::string UserRuntimeDir() {
    std::string strRuntime = Env("XDG_RUNTIME_DIR");
    if (IsPrivateFolder(strRuntime)) {
        return strRuntime;
    }
    return FallbackRuntimeDir();
}

std::string DisplayKey() {
    std::string strWayland = Env("WAYLAND_DISPLAY");
    if (!strWayland.empty()) {
        return FileNamePart(strWayland);
    }
    std::string strX = Env("DISPLAY");
    if (!strX.empty()) {
        // ":0" and ":0.0" are the same display.
        std::size_t iColon = strX.rfind(':');
        // The dot is looked for behind the last colon, so "host.lan:0.1" loses just ".1" and
        // becomes "host.lan_0" in the file name.
        std::size_t iDot = strX.find('.', iColon == std::string::npos ? 0 : iColon);
        if (iColon != std::string::npos && iDot != std::string::npos) {
            strX.erase(iDot);
        }
        return FileNamePart(strX);
    }
    return "nodisplay";
}

std::string InstanceSocketPath() {
    std::string strDir = UserRuntimeDir();
    if (strDir.empty()) {
        return {};
    }
    std::string strPath =
        strDir + "/mirelo-" + std::to_string(geteuid()) + "-" + DisplayKey() + ".socket";
    // Strictly less leaves room for the terminating zero in sun_path.
    return strPath.size() < sizeof(sockaddr_un{}.sun_path) ? strPath : std::string();
}

} // namespace mirelo
