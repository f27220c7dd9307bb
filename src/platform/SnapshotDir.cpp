#include "platform/SnapshotDir.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirelo {

namespace {

// mkdir -p; the last component gets mode 0700, the ones above it the usual mode.
bool MakeFolders(const std::string& strPath) {
    for (std::size_t i = 1; i <= strPath.size(); ++i) {
        if (i == strPath.size() || strPath[i] == '/') {
            std::string strPart = strPath.substr(0, i);
            mode_t mode = (i == strPath.size()) ? 0700 : 0755;
            if (mkdir(strPart.c_str(), mode) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    struct stat st {};
    return stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

CSnapshotDir::CSnapshotDir(std::string strRoot)
    : m_strRoot(strRoot.empty() ? DefaultRoot() : std::move(strRoot)) {}

CSnapshotDir::~CSnapshotDir() {
    if (m_fdLock >= 0) {
        close(m_fdLock);
    }
}

std::string CSnapshotDir::DefaultRoot() {
    const char* pszState = std::getenv("XDG_STATE_HOME");
    if (pszState != nullptr && pszState[0] == '/') {
        return std::string(pszState) + "/mirelo";
    }
    const char* pszHome = std::getenv("HOME");
    std::string strHome = (pszHome != nullptr && pszHome[0] != '\0') ? pszHome : "/tmp";
    return strHome + "/.local/state/mirelo";
}

bool CSnapshotDir::Claim() {
    for (int n = 0; n < 100; ++n) {
        std::string strDir = (n == 0) ? m_strRoot : m_strRoot + "/" + std::to_string(n);
        if (!MakeFolders(strDir)) {
            return false;
        }
        std::string strLock = strDir + "/lock";
        int fd = open(strLock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            return false;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fdLock = fd;
            m_strClaimed = strDir;
            return true;
        }
        close(fd);
    }
    return false;
}

std::string CSnapshotDir::GetSnapshotPath(const std::string& strFileName) {
    if (m_fdLock < 0 && !Claim()) {
        return m_strRoot + "/" + strFileName;
    }
    return m_strClaimed + "/" + strFileName;
}

} // namespace mirelo
