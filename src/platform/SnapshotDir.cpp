/*
 * Gives an object a private folder under the state folder, held by a lock, and deals with the
 * folders of processes that ended. Claim makes and locks the folder and sets the three descriptors
 * together; the destructor removes the folder and closes them. Code that writes by path calls
 * PrepareWrite before and SealFile after. Left folders go from TakeLeftStates, optionally through
 * AdoptFile, to RemoveLeftState or ReleaseLeftState. The lock is an flock, so it lasts as long as
 * its descriptor is open.
 */
#include "platform/SnapshotDir.h"

#include "platform/HomeFolder.h"
#include "platform/PrivateFolder.h"
#include "platform/StreamedWave.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace mirelo {

namespace {

const char kPrefix[] = "snapshot-";
const char kLockName[] = "lock";
// A folder without its lock is one whose claim is under way, unless it is older than this.
constexpr std::time_t kClaimSeconds = 60;

// Takes the null that getenv gives for an unset variable; an empty or relative value fails as
// well.
bool IsAbsolute(const char* psz) {
    return psz != nullptr && psz[0] == '/';
}

// Tests the range from iFrom up to but not including iTo. An empty range is refused, so a snapshot
// name without a pid does not pass.
bool IsDigits(const std::string& s, std::size_t iFrom, std::size_t iTo) {
    if (iFrom >= iTo) {
        return false;
    }
    for (std::size_t i = iFrom; i < iTo; ++i) {
        if (s[i] < '0' || s[i] > '9') {
            return false;
        }
    }
    return true;
}

// "snapshot-<pid>-<16 hex digits>": the folders this program claims.
bool IsSnapshotFolder(const std::string& s) {
    // The prefix has 9 characters without its terminating zero. In "snapshot-42-" and 16 digits
    // the second dash is at 11, so the length must be 28.
    const std::size_t iPrefix = sizeof kPrefix - 1;
    std::size_t iDash = s.find('-', iPrefix);
    if (s.compare(0, iPrefix, kPrefix) != 0 || iDash == std::string::npos ||
        !IsDigits(s, iPrefix, iDash) || s.size() != iDash + 17) {
        return false;
    }
    for (std::size_t i = iDash + 1; i < s.size(); ++i) {
        if (std::strchr("0123456789abcdef", s[i]) == nullptr) {
            return false;
        }
    }
    return true;
}

// Earlier versions claimed the state folder itself, then the numbered folders 1 to 99.
bool IsOldNumberedFolder(const std::string& s) {
    // "7" and "42" pass; "0", "07" and "100" do not.
    return s.size() <= 2 && IsDigits(s, 0, s.size()) && s[0] != '0';
}

// The files those versions left: the lock, the snapshot and its temporaries.
bool IsOldSnapshotFile(const std::string& s) {
    static const std::string kUndo = "undo$$$.wav";
    if (s == kLockName || s == kUndo) {
        return true;
    }
    // The base name has 11 characters, so a temporary has 18: the name, a dot and six letters or
    // digits, as in "undo$$$.wav.aB3x9Z".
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

// A link count above 1 means the file has another name somewhere, and writing or changing its mode
// here would change it there too.
bool IsOwnRegularFile(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
}

// Inode numbers are unique only within one file system, so the device is compared too.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Unlinks the entries of the folder that are not folders (all of them, or the old snapshot
// files only); a symbolic link is removed, never followed.
void RemoveFiles(int fdFolder, bool bAll) {
    // The lock file is removed in both modes; a caller that has it open keeps its lock through the
    // descriptor.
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
    // LOCK_NB makes a held lock fail at once instead of waiting for its holder to end.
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
    // From here -1 means leave the folder alone, -2 means it has no lock file and may go, and a
    // descriptor means the lock was taken. A folder of another user keeps the -1.
    int fdLock = -1;
    if (fstat(fdFolder, &st) == 0 && st.st_uid == geteuid()) {
        fdLock = TakeFreeLock(fdFolder);
        if (fdLock == -2 && std::time(nullptr) - st.st_mtime < kClaimSeconds) {
            fdLock = -1;
        }
    }
    // What a process that ended left (a take in progress, or a recovery manifest of unsaved
    // changes) waits to be offered.
    struct stat stLeft {};
    // A recording counts only as a plain file of the user's, a manifest entry whatever its type.
    // Closing the lock frees the folder again, so that TakeLeftStates can take it.
    if (fdLock >= 0 && bAll &&
        ((fstatat(fdFolder, kRecordingName, &stLeft, AT_SYMLINK_NOFOLLOW) == 0 &&
          IsOwnRegularFile(stLeft)) ||
         fstatat(fdFolder, CSnapshotDir::ManifestName(), &stLeft, AT_SYMLINK_NOFOLLOW) == 0)) {
        close(fdLock);
        fdLock = -1;
    }
    if (fdLock != -1) {
        RemoveFiles(fdFolder, bAll);
        // This fails when a subfolder, or with bAll false an unrelated file, is still inside, and
        // the folder then stays. The lock is closed only afterwards, so no other process takes the
        // folder midway.
        unlinkat(fdRoot, strName.c_str(), AT_REMOVEDIR);
    }
    if (fdLock >= 0) {
        close(fdLock);
    }
    close(fdFolder);
}

// Syncing the folder makes a rename or removal in it durable; syncing a file does not promise that
// for its name.
bool SyncFolder(int fdFolder) {
    return fsync(fdFolder) == 0;
}

// The manifest of a left folder: a plain file of the user's, read without following links.
bool ReadManifest(int fdFolder, std::string& strText, std::time_t& tWritten) {
    int fd = openat(fdFolder, CSnapshotDir::ManifestName(),
                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    // The limit is 1048576 bytes; a manifest of exactly that size is already refused.
    bool bOk = fstat(fd, &st) == 0 && IsOwnRegularFile(st) && st.st_size < (1 << 20);
    strText.clear();
    char szBuf[4096];
    ssize_t n = 0;
    while (bOk && (n = read(fd, szBuf, sizeof szBuf)) > 0) {
        strText.append(szBuf, static_cast<std::size_t>(n));
    }
    close(fd);
    tWritten = st.st_mtime;
    // After the loop n is 0 at the end of the file and negative on a read error, so text cut short
    // by an error is not accepted.
    return bOk && n == 0;
}

void RemoveStaleIn(int fdRoot) {
    for (const std::string& strName : ListFolder(fdRoot)) {
        if (IsSnapshotFolder(strName)) {
            RemoveFolderIfFree(fdRoot, strName, true);
        } else if (IsOldNumberedFolder(strName)) {
            // With false, only files with the old names are deleted: a bare number may also name a
            // folder of other origin.
            RemoveFolderIfFree(fdRoot, strName, false);
        }
    }
    // The oldest versions held the state folder itself through its lock file.
    int fdLock = TakeFreeLock(fdRoot);
    // A missing lock file (-2) counts as free here, without the age test used for the folders.
    if (fdLock != -1) {
        RemoveFiles(fdRoot, false);
    }
    if (fdLock >= 0) {
        close(fdLock);
    }
}

} // namespace

// m_strRoot can still be empty afterwards, when DefaultRoot finds no home folder.
CSnapshotDir::CSnapshotDir(std::string strRoot)
    : m_strRoot(strRoot.empty() ? DefaultRoot() : std::move(strRoot)) {}

CSnapshotDir::~CSnapshotDir() {
    // Claim sets the descriptors together, so a valid m_fdDir means the other two are valid. The
    // lock is closed after the removal; released earlier, it would let another process's cleanup
    // take the folder midway.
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

// Returns at once when the folder is already held, so callers need not check first. The members
// are set only on success, and a call after a failure tries again.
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
        // The umask can take bits away from the mode given to mkdirat; this sets exactly 0700.
        fchmod(fdDir, 0700);
        int fdLock =
            openat(fdDir, kLockName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        struct stat stDir {};
        struct stat stLock {};
        // Another process's cleanup can delete the folder or the lock file before the flock. The
        // descriptors still work then, but the link count is 0, and a lock on a deleted file would
        // protect nothing.
        if (fdLock >= 0 && flock(fdLock, LOCK_EX | LOCK_NB) == 0 && fstat(fdDir, &stDir) == 0 &&
            stDir.st_nlink > 0 && fstat(fdLock, &stLock) == 0 && stLock.st_nlink > 0) {
            // The object now owns fdRoot too; on the paths that fail it is closed below the loop.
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
    // The caller writes by path while the object holds a descriptor. If the folder was moved or
    // replaced, the two differ and the file would land elsewhere.
    if (fstat(m_fdDir, &stHeld) != 0 || lstat(m_strClaimed.c_str(), &stPath) != 0 ||
        !SameFile(stHeld, stPath)) {
        return false;
    }
    struct stat st {};
    if (fstatat(m_fdDir, strFileName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT;
    }
    // A plain file of the user's stays, for the writer to overwrite. A link, a FIFO or a file with
    // a second hard link is unlinked; a folder cannot be unlinked this way, so the result is
    // false.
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
    // The name is opened inside the held folder and compared with what the full path leads to: if
    // both are one file, the write by path landed here. The mode is then changed through the
    // descriptor just checked.
    bool bOk = fstat(fd, &st) == 0 && IsOwnRegularFile(st) &&
               lstat((m_strClaimed + "/" + strFileName).c_str(), &stPath) == 0 &&
               SameFile(st, stPath) && fchmod(fd, 0600) == 0;
    close(fd);
    return bOk;
}

bool CSnapshotDir::SyncFile(const std::string& strFileName) {
    if (m_fdDir < 0) {
        return false;
    }
    int fd = openat(m_fdDir, strFileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // fsync flushes the file's data even when it was written through another descriptor, so
    // opening for reading is enough.
    bool bOk = fsync(fd) == 0;
    close(fd);
    return bOk;
}

bool CSnapshotDir::WriteDurably(const std::string& strFileName, const std::string& strText) {
    if (m_fdDir < 0) {
        return false;
    }
    const std::string strTemp = strFileName + ".new";
    // A temporary left by an interrupted write would make the O_EXCL open fail. The result is
    // ignored, as there is usually nothing to remove.
    unlinkat(m_fdDir, strTemp.c_str(), 0);
    int fd = openat(m_fdDir, strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600);
    if (fd < 0) {
        return false;
    }
    bool bOk = true;
    // write may take fewer bytes than asked: if it takes 4096 of 10000, the next call starts at
    // 4096 with 5904 to go.
    for (std::size_t iDone = 0; bOk && iDone < strText.size();) {
        ssize_t n = write(fd, strText.data() + iDone, strText.size() - iDone);
        bOk = n > 0;
        iDone += bOk ? static_cast<std::size_t>(n) : 0;
    }
    // The calls stand before bOk so that they run after a failed write too; the descriptor would
    // leak otherwise. The sync has to come before the rename, or a crash could leave the final
    // name on incomplete data.
    bOk = fsync(fd) == 0 && bOk;
    bOk = close(fd) == 0 && bOk;
    if (!bOk || renameat(m_fdDir, strTemp.c_str(), m_fdDir, strFileName.c_str()) != 0) {
        unlinkat(m_fdDir, strTemp.c_str(), 0);
        return false;
    }
    // False here can mean that the new file is in place but its rename may not survive a crash.
    return SyncFolder(m_fdDir);
}

bool CSnapshotDir::GetFreeBytes(std::uint64_t& ullFree) const {
    struct statvfs st {};
    if (m_fdDir < 0 || fstatvfs(m_fdDir, &st) != 0) {
        return false;
    }
    // f_bavail leaves out blocks reserved for the superuser and counts in units of f_frsize: 1000
    // blocks of 4096 bytes give 4096000.
    ullFree = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    return true;
}

bool CSnapshotDir::RemoveFile(const std::string& strFileName) {
    if (m_fdDir < 0) {
        return true;
    }
    // A file already missing counts as removed, and the folder is still synced, so an earlier
    // removal reaches the disk too.
    if (unlinkat(m_fdDir, strFileName.c_str(), 0) != 0 && errno != ENOENT) {
        return false;
    }
    return SyncFolder(m_fdDir);
}

std::vector<CLeftState> CSnapshotDir::TakeLeftStates() {
    std::vector<CLeftState> aLeft;
    int fdRoot = OpenRoot(false);
    if (fdRoot < 0) {
        return aLeft;
    }
    const std::string strMine =
        m_strClaimed.empty() ? std::string() : m_strClaimed.substr(m_strClaimed.rfind('/') + 1);
    for (const std::string& strName : ListFolder(fdRoot)) {
        if (!IsSnapshotFolder(strName) || strName == strMine) {
            continue;
        }
        int fdFolder =
            openat(fdRoot, strName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fdFolder < 0) {
            continue;
        }
        struct stat st {};
        int fdLock = -1;
        // 077 selects the rights of group and others: 0700 passes, while 0750 leaves 050 and the
        // folder is skipped.
        if (fstat(fdFolder, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) == 0) {
            fdLock = TakeFreeLock(fdFolder);
        }
        CLeftState state;
        // A folder whose lock is held (-1) or that has no lock file (-2) fails here and is not
        // offered.
        if (fdLock >= 0 && ReadManifest(fdFolder, state.strManifest, state.tWritten)) {
            state.strFolder = strName;
            // Both descriptors pass to the caller. CLeftState has no destructor, so each state
            // must end in RemoveLeftState or ReleaseLeftState, or the folder stays locked while
            // the process runs.
            state.fdFolder = fdFolder;
            state.fdLock = fdLock;
            aLeft.push_back(std::move(state));
            continue;
        }
        if (fdLock >= 0) {
            close(fdLock);
        }
        close(fdFolder);
    }
    close(fdRoot);
    // Folders with equal times keep the order in which ListFolder gave them.
    std::stable_sort(aLeft.begin(), aLeft.end(), [](const CLeftState& a, const CLeftState& b) {
        return a.tWritten > b.tWritten;
    });
    return aLeft;
}

bool CSnapshotDir::AdoptFile(const CLeftState& left, const std::string& strFrom,
                             const std::string& strTo) {
    if (!Claim() || left.fdFolder < 0) {
        return false;
    }
    struct stat st {};
    if (fstatat(left.fdFolder, strFrom.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !IsOwnRegularFile(st)) {
        return false;
    }
    // The rename replaces a file already at strTo, and it works only within one file system.
    return renameat(left.fdFolder, strFrom.c_str(), m_fdDir, strTo.c_str()) == 0;
}

void CSnapshotDir::RemoveLeftState(CLeftState& left) {
    if (left.fdFolder < 0) {
        return;
    }
    // A take in progress the same process left is offered on its own: it stays, with the
    // folder, until it is answered.
    struct stat stTake {};
    const bool bTake = fstatat(left.fdFolder, kRecordingName, &stTake, AT_SYMLINK_NOFOLLOW) == 0 &&
                       IsOwnRegularFile(stTake);
    for (const std::string& strName : ListFolder(left.fdFolder)) {
        struct stat st {};
        // When there is a take, it and the lock file stay, so that a later start can still lock
        // the folder; without one, the lock file goes too.
        if ((!bTake || (strName != kRecordingName && strName != kLockName)) &&
            fstatat(left.fdFolder, strName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISDIR(st.st_mode)) {
            unlinkat(left.fdFolder, strName.c_str(), 0);
        }
    }
    int fdRoot = OpenRoot(false);
    if (fdRoot >= 0) {
        // Fails while the take is still inside, and that failure is what keeps the folder.
        unlinkat(fdRoot, left.strFolder.c_str(), AT_REMOVEDIR);
        SyncFolder(fdRoot);
        close(fdRoot);
    }
    ReleaseLeftState(left);
}

void CSnapshotDir::ReleaseLeftState(CLeftState& left) {
    if (left.fdLock >= 0) {
        close(left.fdLock);
    }
    if (left.fdFolder >= 0) {
        close(left.fdFolder);
    }
    // With -1 in both, a second release or removal does nothing and AdoptFile refuses the state.
    left.fdLock = -1;
    left.fdFolder = -1;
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
