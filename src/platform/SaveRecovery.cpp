/*
 * Completes or reports the in-place copies that ended processes left half done, then deletes what
 * they left behind. FinishInterruptedSaves walks the process folders under the saves folder and
 * passes them to ClearFolder, which takes the folder's lock, tries FinishCopy for the copy
 * records, removes temporaries, and last removes the records, the lock and the folder. The order
 * matters: a temporary is found through its record and must outlive the copy made from it. The
 * lock descriptor stays open until the folder has been dealt with.
 */
#include "platform/SaveRecovery.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PrivateFolder.h"
#include "platform/SaveRecords.h"
#include "platform/SnapshotDir.h"

namespace mirelo {

namespace {

// A folder without its lock is one whose claim is under way, unless it is older than this.
constexpr std::time_t kClaimSeconds = 60;

// A name equal to the bare suffix does not match, so a match leaves at least one character in
// front of it.
bool EndsWith(const std::string& s, const char* pszEnd) {
    std::string strEnd = pszEnd;
    return s.size() > strEnd.size() &&
           s.compare(s.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
}

// "<pid>-<16 hex digits>".
bool IsProcessFolder(const std::string& s) {
    // For "42-" and 16 digits the dash is at 2, so the length must be 19: 2 + 17, the dash and its
    // digits.
    std::size_t iDash = s.find('-');
    if (iDash == std::string::npos || iDash == 0 || s.size() != iDash + 17) {
        return false;
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        bool bOk = i < iDash ? (c >= '0' && c <= '9')
                             : (i == iDash || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
        if (!bOk) {
            return false;
        }
    }
    return true;
}

// The owner is checked on the open descriptor, not on the path, so the object checked is the
// object used. When openat fails, its errno is left untouched, and TakeDeadLock reads it to
// recognise a missing lock.
int OpenOwn(int fdParent, const char* pszName, int nFlags) {
    int fd = openat(fdParent, pszName, nFlags | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (fstat(fd, &st) != 0 || st.st_uid != geteuid())) {
        close(fd);
        return -1;
    }
    return fd;
}

// A missing or foreign file gives the same empty text as an empty one; callers cannot tell them
// apart.
std::string ReadText(int fdFolder, const std::string& strName) {
    std::string strText;
    int fd = OpenOwn(fdFolder, strName.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        return strText;
    }
    char szBuffer[4096];
    ssize_t n = 0;
    // The size is tested before the read, so the text can pass the limit by less than one buffer:
    // at most 65535 + 4096 = 69631 bytes. A read error ends the loop as the end of the file does.
    while (strText.size() < 65536 && (n = read(fd, szBuffer, sizeof szBuffer)) > 0) {
        strText.append(szBuffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return strText;
}

// The recorded form is device and inode in decimal with one space between, such as "2049 77".
bool HasIdentity(const struct stat& st, const std::string& strIdentity) {
    return strIdentity == std::to_string(st.st_dev) + " " + std::to_string(st.st_ino);
}

// Repeats flock when a signal interrupts it; other errors go back to the caller.
int LockWaiting(int fd, int nOperation) {
    int nResult = 0;
    while ((nResult = flock(fd, nOperation)) != 0 && errno == EINTR) {
    }
    return nResult;
}

// Finishes the copy the record describes; true when the file now holds the temporary's bytes.
bool FinishCopy(const std::map<std::string, std::string>& fields) {
    auto Field = [&fields](const char* pszKey) {
        auto it = fields.find(pszKey);
        return it == fields.end() ? std::string() : it->second;
    };
    std::string strSize = Field("size");
    // Eighteen digits stay below 10^18 and so fit in 64 bits: stoull below cannot throw, neither
    // for overflow nor for text that is not a number.
    if (strSize.empty() || strSize.size() > 18 ||
        strSize.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    std::uint64_t ullSize = std::stoull(strSize);
    // O_NONBLOCK keeps the open from waiting if a FIFO now stands at the path.
    int fdTemp = open(Field("temp").c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fdTemp < 0) {
        return false;
    }
    struct stat stTemp {};
    // The temporary must be the recorded inode at exactly the recorded size; otherwise the target
    // is not even opened.
    bool bOk = fstat(fdTemp, &stTemp) == 0 && S_ISREG(stTemp.st_mode) &&
               stTemp.st_uid == geteuid() && HasIdentity(stTemp, Field("temp-id")) &&
               static_cast<std::uint64_t>(stTemp.st_size) == ullSize;
    int fdTarget =
        bOk ? open(Field("target").c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
    struct stat stTarget {};
    // The target was opened without O_TRUNC, so a failed check here leaves its content as it was.
    bOk = fdTarget >= 0 && fstat(fdTarget, &stTarget) == 0 && S_ISREG(stTarget.st_mode) &&
          HasIdentity(stTarget, Field("target-id"));
    bool bTouched = false;
    // Waits for another flock holder of the target. A copy that fails gives false, and ClearFolder
    // then keeps the temporary.
    bOk = bOk && LockWaiting(fdTarget, LOCK_EX) == 0 &&
          CopyFileOver(fdTemp, fdTarget, ullSize, bTouched) == 0;
    if (fdTarget >= 0) {
        close(fdTarget);
    }
    close(fdTemp);
    return bOk;
}

// Removes a temporary a record names, when it is still what this program makes.
void RemoveTemp(const std::string& strPath) {
    struct stat st {};
    // Without a slash, npos + 1 wraps to 0 and the whole string is taken as the name.
    std::string strName = strPath.substr(strPath.rfind('/') + 1);
    if (IsTempFileName(strName) && lstat(strPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == geteuid()) {
        unlink(strPath.c_str());
    }
}

// The lock of a dead process's folder, taken; -1 when a live process holds it.
int TakeDeadLock(int fdDir) {
    int fd = OpenOwn(fdDir, kSavesLock, O_RDWR | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) {
        struct stat st {};
        // A folder without a lock that changed 59 seconds ago is left alone; at 60 seconds it is
        // taken.
        if (fstat(fdDir, &st) != 0 || std::time(nullptr) - st.st_mtime < kClaimSeconds) {
            return -1;
        }
        // O_EXCL lets one creator through: if another process makes the lock first, this open
        // fails and the folder is left to it.
        fd = openat(fdDir, kSavesLock, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void ClearFolder(int fdSaves, const std::string& strFolder,
                 std::vector<CInterruptedSave>& aResults) {
    int fdDir = OpenOwn(fdSaves, strFolder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fdDir < 0) {
        return;
    }
    int fdLock = TakeDeadLock(fdDir);
    if (fdLock < 0) {
        close(fdDir);
        return;
    }
    std::vector<std::string> aNames = ListFolder(fdDir);
    std::set<std::string> kept;
    for (const std::string& strName : aNames) {
        if (!EndsWith(strName, kCopyRecordSuffix)) {
            continue;
        }
        auto fields = ParseRecord(ReadText(fdDir, strName));
        // A missing field becomes an empty string; FinishCopy then fails, and the save is still
        // reported as unfinished.
        CInterruptedSave save{fields["target"], fields["temp"], false};
        save.bFinished = FinishCopy(fields);
        if (!save.bFinished) {
            kept.insert(save.strTemp);
            // The temporary's own record names it even when the copy's record is damaged.
            std::string strBase = strName.substr(0, strName.rfind('.'));
            kept.insert(ParseRecord(ReadText(fdDir, strBase + kTempRecordSuffix))["temp"]);
        }
        aResults.push_back(save);
    }
    for (const std::string& strName : aNames) {
        if (EndsWith(strName, kTempRecordSuffix)) {
            std::string strTemp = ParseRecord(ReadText(fdDir, strName))["temp"];
            if (!strTemp.empty() && kept.count(strTemp) == 0) {
                RemoveTemp(strTemp);
            }
        }
    }
    for (const std::string& strName : aNames) {
        // The lock file goes last, so the folder does not look unclaimed while its records are
        // being removed.
        if (strName != kSavesLock) {
            unlinkat(fdDir, strName.c_str(), 0);
        }
    }
    unlinkat(fdDir, kSavesLock, 0);
    // Fails while anything is left inside, and the folder then stays.
    unlinkat(fdSaves, strFolder.c_str(), AT_REMOVEDIR);
    close(fdLock);
    close(fdDir);
}

} // namespace

std::vector<CInterruptedSave> FinishInterruptedSaves(const std::string& strStateFolder) {
    std::vector<CInterruptedSave> aResults;
    int fdRoot = OpenPrivateFolder(
        strStateFolder.empty() ? CSnapshotDir::DefaultRoot() : strStateFolder, false);
    if (fdRoot < 0) {
        return aResults;
    }
    int fdSaves = OpenOwn(fdRoot, kSavesFolder, O_RDONLY | O_DIRECTORY);
    if (fdSaves >= 0) {
        for (const std::string& strName : ListFolder(fdSaves)) {
            if (IsProcessFolder(strName)) {
                ClearFolder(fdSaves, strName, aResults);
            }
        }
        close(fdSaves);
        unlinkat(fdRoot, kSavesFolder, AT_REMOVEDIR); // only when empty
    }
    close(fdRoot);
    return aResults;
}

} // namespace mirelo
