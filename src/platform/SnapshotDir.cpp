#include "platform/SnapshotDir.h"

#include "platform/HomeFolder.h"
#include "platform/PrivateFolder.h"
#include "platform/StreamedWave.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mirelo {

namespace {

const char kPrefix[] = "snapshot-";
const char kLockName[] = "lock";
// A folder without its lock is one whose claim is under way, unless it is older than this.
constexpr std::time_t kClaimSeconds = 60;

bool IsAbsolute(const char* psz) {
    return psz != nullptr && psz[0] == '/';
}

bool IsDigits(const std::string& s, std::size_t nFrom, std::size_t nTo) {
    if (nFrom >= nTo) {
        return false;
    }
    for (std::size_t i = nFrom; i < nTo; ++i) {
        if (s[i] < '0' || s[i] > '9') {
            return false;
        }
    }
    return true;
}

// "snapshot-<pid>-<16 hex digits>": the folders this program claims.
bool IsSnapshotFolder(const std::string& s) {
    const std::size_t nPrefix = sizeof kPrefix - 1;
    std::size_t nDash = s.find('-', nPrefix);
    if (s.compare(0, nPrefix, kPrefix) != 0 || nDash == std::string::npos ||
        !IsDigits(s, nPrefix, nDash) || s.size() != nDash + 17) {
        return false;
    }
    for (std::size_t i = nDash + 1; i < s.size(); ++i) {
        if (std::strchr("0123456789abcdef", s[i]) == nullptr) {
            return false;
        }
    }
    return true;
}

// Earlier versions claimed the state folder itself, then the numbered folders 1 to 99.
bool IsOldNumberedFolder(const std::string& s) {
    return s.size() <= 2 && IsDigits(s, 0, s.size()) && s[0] != '0';
}

// The files those versions left: the lock, the snapshot and its temporaries.
bool IsOldSnapshotFile(const std::string& s) {
    static const std::string kUndo = "undo$$$.wav";
    if (s == kLockName || s == kUndo) {
        return true;
    }
    if (s.size() != kUndo.size() + 7 || s.compare(0, kUndo.size() + 1, kUndo + ".") != 0) {
        return false;
    }
    for (std::size_t i = kUndo.size() + 1; i < s.size(); ++i) {
        if (std::strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", s[i]) ==
            nullptr) {
            return false;
        }
    }
    return true;
}

bool IsOwnRegularFile(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Unlinks the entries of the folder that are not folders (all of them, or the old snapshot
// files only); a symbolic link is removed, never followed.
void RemoveFiles(int fdFolder, bool bAll) {
    for (const std::string& strName : ListFolder(fdFolder)) {
        struct stat st {};
        if (fstatat(fdFolder, strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISDIR(st.st_mode) && (bAll || IsOldSnapshotFile(strName))) {
            unlinkat(fdFolder, strName.c_str(), 0);
        }
    }
}

// Locks the folder's lock file when no live process holds it; -2 when there is no lock file,
// -1 when it is held or is not a plain file of the user's.
int TakeFreeLock(int fdFolder) {
    int fd = openat(fdFolder, kLockName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? -2 : -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !IsOwnRegularFile(st) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Removes a snapshot folder of this program's (bAll) or of an earlier version when no live
// process holds it.
void RemoveFolderIfFree(int fdRoot, const std::string& strName, bool bAll) {
    int fdFolder = openat(fdRoot, strName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fdFolder < 0) {
        return;
    }
    struct stat st {};
    int fdLock = -1;
    if (fstat(fdFolder, &st) == 0 && st.st_uid == geteuid()) {
        fdLock = TakeFreeLock(fdFolder);
        if (fdLock == -2 && std::time(nullptr) - st.st_mtime < kClaimSeconds) {
            fdLock = -1;
        }
    }
    // A take in progress left by a process that ended waits to be offered.
    struct stat stTake {};
    if (fdLock >= 0 && bAll &&
        fstatat(fdFolder, kRecordingName, &stTake, AT_SYMLINK_NOFOLLOW) == 0 &&
        IsOwnRegularFile(stTake)) {
        close(fdLock);
        fdLock = -1;
    }
    if (fdLock != -1) {
        RemoveFiles(fdFolder, bAll);
        unlinkat(fdRoot, strName.c_str(), AT_REMOVEDIR);
    }
    if (fdLock >= 0) {
        close(fdLock);
    }
    close(fdFolder);
}

void RemoveStaleIn(int fdRoot) {
    for (const std::string& strName : ListFolder(fdRoot)) {
        if (IsSnapshotFolder(strName)) {
            RemoveFolderIfFree(fdRoot, strName, true);
        } else if (IsOldNumberedFolder(strName)) {
            RemoveFolderIfFree(fdRoot, strName, false);
        }
    }
    // The oldest versions held the state folder itself through its lock file.
    int fdLock = TakeFreeLock(fdRoot);
    if (fdLock != -1) {
        RemoveFiles(fdRoot, false);
    }
    if (fdLock >= 0) {
        close(fdLock);
    }
}

} // namespace

CSnapshotDir::CSnapshotDir(std::string strRoot)
    : m_strRoot(strRoot.empty() ? DefaultRoot() : std::move(strRoot)) {}

CSnapshotDir::~CSnapshotDir() {
    if (m_fdDir >= 0) {
        RemoveFiles(m_fdDir, true);
        unlinkat(m_fdRoot, m_strClaimed.substr(m_strClaimed.rfind('/') + 1).c_str(), AT_REMOVEDIR);
        close(m_fdLock);
        close(m_fdDir);
        close(m_fdRoot);
    }
}

std::string CSnapshotDir::DefaultRoot() {
    const char* pszState = std::getenv("XDG_STATE_HOME");
    if (IsAbsolute(pszState)) {
        return std::string(pszState) + "/mirelo";
    }
    std::string strHome = HomeFolder();
    return strHome.empty() ? std::string() : strHome + "/.local/state/mirelo";
}

int CSnapshotDir::OpenRoot(bool bCreate) {
    return OpenPrivateFolder(m_strRoot, bCreate);
}

bool CSnapshotDir::Claim() {
    if (m_fdLock >= 0) {
        return true;
    }
    int fdRoot = OpenRoot(true);
    if (fdRoot < 0) {
        return false;
    }
    // A clash of names, or a folder taken by another process's cleanup in the moment between
    // its making and its locking, only costs another try.
    for (int nTry = 0; nTry < 100; ++nTry) {
        std::string strRandom = RandomHex();
        if (strRandom.empty()) {
            break;
        }
        std::string strName = kPrefix + std::to_string(getpid()) + "-" + strRandom;
        if (mkdirat(fdRoot, strName.c_str(), 0700) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            break;
        }
        int fdDir =
            openat(fdRoot, strName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fdDir < 0) {
            continue;
        }
        fchmod(fdDir, 0700);
        int fdLock =
            openat(fdDir, kLockName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        struct stat stDir {};
        struct stat stLock {};
        if (fdLock >= 0 && flock(fdLock, LOCK_EX | LOCK_NB) == 0 && fstat(fdDir, &stDir) == 0 &&
            stDir.st_nlink > 0 && fstat(fdLock, &stLock) == 0 && stLock.st_nlink > 0) {
            m_fdRoot = fdRoot;
            m_fdDir = fdDir;
            m_fdLock = fdLock;
            m_strClaimed = m_strRoot + "/" + strName;
            return true;
        }
        if (fdLock >= 0) {
            close(fdLock);
        }
        close(fdDir);
    }
    close(fdRoot);
    return false;
}

std::string CSnapshotDir::GetSnapshotPath(const std::string& strFileName) {
    if (Claim()) {
        return m_strClaimed + "/" + strFileName;
    }
    return m_strRoot.empty() ? strFileName : m_strRoot + "/" + strFileName;
}

bool CSnapshotDir::PrepareWrite(const std::string& strFileName) {
    if (!Claim()) {
        return false;
    }
    // The path must still lead to the folder held.
    struct stat stHeld {};
    struct stat stPath {};
    if (fstat(m_fdDir, &stHeld) != 0 || lstat(m_strClaimed.c_str(), &stPath) != 0 ||
        !SameFile(stHeld, stPath)) {
        return false;
    }
    struct stat st {};
    if (fstatat(m_fdDir, strFileName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT;
    }
    return IsOwnRegularFile(st) || unlinkat(m_fdDir, strFileName.c_str(), 0) == 0;
}

bool CSnapshotDir::SealFile(const std::string& strFileName) {
    if (m_fdDir < 0) {
        return false;
    }
    int fd = openat(m_fdDir, strFileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    struct stat stPath {};
    bool bOk = fstat(fd, &st) == 0 && IsOwnRegularFile(st) &&
               lstat((m_strClaimed + "/" + strFileName).c_str(), &stPath) == 0 &&
               SameFile(st, stPath) && fchmod(fd, 0600) == 0;
    close(fd);
    return bOk;
}

int CSnapshotDir::GetFolder() {
    return Claim() ? m_fdDir : -1;
}

void CSnapshotDir::RemoveStale() {
    int fdRoot = OpenRoot(false);
    if (fdRoot >= 0) {
        RemoveStaleIn(fdRoot);
        close(fdRoot);
    }
}

} // namespace mirelo
