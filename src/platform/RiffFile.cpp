#include "platform/RiffFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/RiffWalk.h"
#include "platform/TempFiles.h"

namespace mirelo {

namespace {

const std::uint32_t kRiff = MakeFourCC('R', 'I', 'F', 'F');
const std::uint32_t kList = MakeFourCC('L', 'I', 'S', 'T');

// The largest transfer handed to the kernel at once.
constexpr std::size_t kIoPiece = std::size_t{1} << 20;
// The chunk headers a search reads at once.
constexpr std::size_t kWalkPiece = std::size_t{1} << 16;

mode_t CurrentUmask() {
    mode_t m = umask(0);
    umask(m);
    return m;
}

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& strPath) {
    std::size_t n = strPath.find_last_of('/');
    if (n == std::string::npos) {
        return ".";
    }
    return n == 0 ? std::string("/") : strPath.substr(0, n);
}

// A link in a folder that everyone may write to but only owners may rename in (sticky, as
// /tmp) could have been planted by anyone: it is followed only when it is the user's or the
// folder owner's, the rule the kernel applies with fs.protected_symlinks, whatever that says.
bool IsTrustedLink(const std::string& strLink, const struct stat& stLink) {
    struct stat stFolder {};
    if (stat(FolderOf(strLink).c_str(), &stFolder) != 0) {
        return false;
    }
    bool bOpenSticky = (stFolder.st_mode & S_ISVTX) != 0 && (stFolder.st_mode & S_IWOTH) != 0;
    return !bOpenSticky || stLink.st_uid == geteuid() || stLink.st_uid == stFolder.st_uid;
}

// Follows the symbolic links that the last part of the path names, to the name of a file that
// is not a link or does not exist yet. False, with the errno, when a link cannot be read, is
// not to be trusted (kErrorForeignLink) or the links go round in a circle.
bool FollowLinks(std::string& strPath, int& nError) {
    for (int nHops = 0; nHops < 40; ++nHops) {
        struct stat st {};
        if (lstat(strPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return true;
        }
        if (!IsTrustedLink(strPath, st)) {
            nError = kErrorForeignLink;
            return false;
        }
        std::string strTarget(PATH_MAX, '\0');
        ssize_t n = readlink(strPath.c_str(), strTarget.data(), strTarget.size());
        if (n <= 0 || static_cast<std::size_t>(n) == strTarget.size()) {
            nError = (n < 0) ? errno : ENAMETOOLONG;
            return false;
        }
        strTarget.resize(static_cast<std::size_t>(n));
        strPath = (strTarget[0] == '/') ? strTarget : FolderOf(strPath) + "/" + strTarget;
    }
    nError = ELOOP;
    return false;
}

int LockWaiting(int fd, int nOperation) {
    int nResult = 0;
    while ((nResult = flock(fd, nOperation)) != 0 && errno == EINTR) {
    }
    return nResult;
}

// The folder holds the renamed name: until it is synced too, the new name may not survive a
// power failure. A file system that cannot sync a folder says EINVAL; nothing more can be done.
// The folder is opened as "FOLDER/.", the way the temporary's path reached it: a link to it that
// another user planted in a sticky folder is then not the path's last part, which the kernel
// would refuse to follow although the file was just renamed into it.
int SyncFolder(const std::string& strFolder) {
    int fd = open((strFolder + "/.").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int nError = (fsync(fd) == 0 || errno == EINVAL) ? 0 : errno;
    close(fd);
    return nError;
}

} // namespace

CRiffFile::~CRiffFile() {
    if (m_pFile != nullptr) {
        if (m_eMode != EMode::Read) {
            Discard();
        } else {
            std::fclose(m_pFile);
            m_pFile = nullptr;
        }
    }
}

bool CRiffFile::Open(const std::string& strPath, EMode eMode) {
    m_eMode = eMode;
    m_strPath = strPath;
    m_bWriteFailed = false;
    m_nError = 0;
    m_strKeptTemp.clear();
    m_bRequireUnchanged = false;
    if (eMode == EMode::Read) {
        return OpenForReading(strPath);
    }
    return OpenForWriting();
}

bool CRiffFile::OpenForWriting() {
    bool bScratch = m_eMode == EMode::CreateScratch;
    if (!bScratch && !FollowLinks(m_strPath, m_nError)) {
        return false;
    }
    struct stat st {};
    bool bExists = lstat(m_strPath.c_str(), &st) == 0;
    if (!bExists && errno != ENOENT) {
        m_nError = errno;
        return false;
    }
    if (bExists && !bScratch && !S_ISREG(st.st_mode)) {
        m_nError = EISDIR;
        return false;
    }
    // A short name of its own, so that the longest names the system allows can be saved.
    int fd = m_temp.Create(FolderOf(m_strPath), m_nError);
    if (fd < 0) {
        return false;
    }
    bool bOk = true;
    if (!bScratch && !bExists) {
        bOk = fchmod(fd, 0666 & ~CurrentUmask()) == 0;
    } else if (!bScratch) {
        // Giving the file its owner and group back needs the right to (root, or the owner within
        // their own groups); fchown goes first, as it clears the set-id bits.
        bool bKept = fchown(fd, st.st_uid, st.st_gid) == 0 && fchmod(fd, st.st_mode & 07777) == 0;
        if (!bKept || st.st_nlink > 1) {
            m_fdTarget = open(m_strPath.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
            bOk = m_fdTarget >= 0;
        }
    }
    m_pFile = bOk ? fdopen(fd, "wb") : nullptr;
    if (m_pFile == nullptr) {
        m_nError = errno;
        close(fd);
        m_temp.Remove();
        if (m_fdTarget >= 0) {
            close(m_fdTarget);
            m_fdTarget = -1;
        }
        return false;
    }
    return true;
}

bool CRiffFile::OpenForReading(const std::string& strPath) {
    m_bNotRegularFile = false;
    m_ullReadSize = 0;
    // Opening a FIFO for reading would wait for a writer that may never come; without blocking
    // it opens at once and is then refused as what it is.
    int fd = open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        m_nError = errno;
        return false;
    }
    struct stat st {};
    // A rewrite in place by another of our processes ends before this reads a byte, so the
    // file is examined once the lock is held. (A file system without locks is read unlocked.)
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        LockWaiting(fd, LOCK_SH);
    }
    if (fstat(fd, &st) != 0) {
        m_nError = errno;
        close(fd);
        return false;
    }
    // A device such as /dev/zero never ends, and a folder has no bytes to read.
    if (!S_ISREG(st.st_mode)) {
        m_nError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        m_bNotRegularFile = true;
        close(fd);
        return false;
    }
    int nFlags = fcntl(fd, F_GETFL);
    if (nFlags < 0 || fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK) != 0 ||
        (m_pFile = fdopen(fd, "rb")) == nullptr) {
        m_nError = errno;
        close(fd);
        return false;
    }
    m_ullReadSize = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool CRiffFile::SeekTo(std::uint64_t ullOffset) {
    return fseeko(m_pFile, static_cast<off_t>(ullOffset), SEEK_SET) == 0;
}

bool CRiffFile::Descend(CRiffChunk& ck, const CRiffChunk* pParent, EFind eFind) {
    if (m_pFile == nullptr) {
        return false;
    }
    // Nothing is searched past the end of the file, so a walk over chunks ends however they
    // are sized.
    std::uint64_t ullEnd = m_ullReadSize;
    if (pParent != nullptr) {
        std::uint64_t ullParentEnd = pParent->ullDataOffset + pParent->dwCksize;
        if (pParent->dwCkid == kRiff || pParent->dwCkid == kList) {
            ullParentEnd -= 4; // the body counted in cksize starts at the form type
        }
        ullEnd = std::min(ullEnd, ullParentEnd);
    }
    off_t nPos = ftello(m_pFile);
    if (nPos < 0) {
        return false;
    }
    std::vector<std::uint8_t> aBuffer(kWalkPiece);
    CRiffWalk walk(fileno(m_pFile), static_cast<std::uint64_t>(nPos), ullEnd, aBuffer.data(),
                   aBuffer.size());
    CRiffChunk found;
    while (walk.Next(found)) {
        bool bMatch = (eFind == EFind::Riff)
                          ? (found.dwCkid == kRiff && found.dwFccType == ck.dwFccType)
                          : (found.dwCkid == ck.dwCkid);
        if (bMatch) {
            ck = found;
            return SeekTo(found.ullDataOffset);
        }
        if (eFind == EFind::Riff) {
            return false;
        }
    }
    return false;
}

bool CRiffFile::Ascend(const CRiffChunk& ck) {
    if (m_pFile == nullptr) {
        return false;
    }
    std::uint64_t ullBodyStart = ck.ullDataOffset;
    std::uint64_t ullSize = ck.dwCksize;
    if (ck.dwCkid == kRiff || ck.dwCkid == kList) {
        ullBodyStart -= 4;
    }
    return SeekTo(ullBodyStart + ullSize + (ullSize & 1u));
}

std::size_t CRiffFile::Read(void* pBuffer, std::size_t iBytes) {
    if (m_pFile == nullptr || m_eMode != EMode::Read) {
        return 0;
    }
    return std::fread(pBuffer, 1, iBytes, m_pFile);
}

std::size_t CRiffFile::Write(const void* pBuffer, std::size_t iBytes) {
    if (m_pFile == nullptr || m_eMode == EMode::Read) {
        return 0;
    }
    // A large block goes to the kernel in pieces: one write of hundreds of megabytes spends
    // far longer copying into the page cache than the same bytes written a megabyte at a time.
    // (Reading gains nothing from pieces: a single read measured as fast or faster.)
    const auto* p = static_cast<const std::uint8_t*>(pBuffer);
    std::size_t n = 0;
    while (n < iBytes) {
        std::size_t iPiece = std::min(iBytes - n, kIoPiece);
        std::size_t iDone = std::fwrite(p + n, 1, iPiece, m_pFile);
        n += iDone;
        if (iDone != iPiece) {
            break;
        }
    }
    if (n != iBytes) {
        m_bWriteFailed = true;
        if (m_nError == 0) {
            m_nError = (errno != 0) ? errno : EIO;
        }
    }
    return n;
}

bool CRiffFile::CopyFrom(int nFd, std::uint64_t ullOffset, std::uint64_t ullBytes) {
    if (m_pFile == nullptr || m_eMode == EMode::Read) {
        return false;
    }
    // The buffered bytes go first; the copy then writes at the descriptor's own offsets.
    off_t nOut = (std::fflush(m_pFile) == 0) ? ftello(m_pFile) : -1;
    if (nOut < 0) {
        return EndRegion(errno != 0 ? errno : EIO, 0);
    }
    int fdOut = fileno(m_pFile);
    off_t nIn = static_cast<off_t>(ullOffset);
    off_t nInEnd = nIn + static_cast<off_t>(ullBytes);
    int nError = 0;
    // Between files of one file system the kernel copies without bringing the bytes here (or
    // shares them); across file systems, or without the call, it says so and nothing is done.
    bool bKernel = true;
    while (nIn < nInEnd && bKernel) {
        std::size_t iPiece = static_cast<std::size_t>(std::min<off_t>(nInEnd - nIn, 1 << 30));
        ssize_t n = copy_file_range(nFd, &nIn, fdOut, &nOut, iPiece, 0);
        if (n < 0 &&
            (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
            bKernel = false;
        } else if (n < 0) {
            nError = errno;
            break;
        } else if (n == 0) {
            nError = EIO; // the source ended early
            break;
        }
    }
    std::vector<char> aBuffer;
    while (nError == 0 && nIn < nInEnd) {
        aBuffer.resize(kIoPiece);
        std::size_t iChunk = static_cast<std::size_t>(
            std::min<off_t>(static_cast<off_t>(aBuffer.size()), nInEnd - nIn));
        ssize_t nRead = pread(nFd, aBuffer.data(), iChunk, nIn);
        if (nRead <= 0) {
            nError = (nRead < 0) ? errno : EIO;
            break;
        }
        for (ssize_t nDone = 0; nDone < nRead;) {
            ssize_t n = pwrite(fdOut, aBuffer.data() + nDone,
                               static_cast<std::size_t>(nRead - nDone), nOut);
            if (n < 0) {
                nError = errno;
                break;
            }
            nDone += n;
            nOut += n;
        }
        nIn += nRead;
    }
    return EndRegion(nError, static_cast<std::uint64_t>(nOut));
}

bool CRiffFile::WriteRegion(std::uint64_t ullBytes,
                            const std::function<int(int fd, std::uint64_t ullOffset)>& fn) {
    if (m_pFile == nullptr || m_eMode == EMode::Read) {
        return false;
    }
    off_t nOut = (std::fflush(m_pFile) == 0) ? ftello(m_pFile) : -1;
    int nError = nOut < 0 ? (errno != 0 ? errno : EIO) : 0;
    if (nError == 0) {
        nError = fn(fileno(m_pFile), static_cast<std::uint64_t>(nOut));
    }
    return EndRegion(nError, static_cast<std::uint64_t>(nOut) + ullBytes);
}

bool CRiffFile::EndRegion(int nError, std::uint64_t ullEnd) {
    if (nError == 0 && !SeekTo(ullEnd)) {
        nError = errno != 0 ? errno : EIO;
    }
    if (nError != 0) {
        m_bWriteFailed = true;
        m_nError = (m_nError != 0) ? m_nError : nError;
        return false;
    }
    return true;
}

int CRiffFile::GetDescriptor() const {
    return m_pFile == nullptr ? -1 : fileno(m_pFile);
}

bool CRiffFile::MoveTo(std::uint64_t ullOffset) {
    return m_pFile != nullptr && m_eMode == EMode::Read && SeekTo(ullOffset);
}

int CRiffFile::DuplicateDescriptor() const {
    return m_pFile == nullptr ? -1 : fcntl(fileno(m_pFile), F_DUPFD_CLOEXEC, 0);
}

void CRiffFile::Discard() {
    std::fclose(m_pFile);
    m_pFile = nullptr;
    if (m_fdTarget >= 0) {
        close(m_fdTarget);
        m_fdTarget = -1;
    }
    m_temp.Remove();
}

// Overwriting in place keeps every hard link, and the owner where it cannot be given back, at a
// price: it is not atomic. The finished, synced temporary makes the copy short and sure of its
// source, and stays, with a record of the copy in the state folder, until the copy is synced:
// a crash or a signal part way leaves the next start to finish it. The ending signals wait for
// the copy. Our other processes wait for the exclusive lock before they read the file, and a
// second save waits for the first. Reserving the space first turns the common failure, a full
// disk, into one that changes nothing.
bool CRiffFile::CopyOverTarget() {
    int fdSource = fileno(m_pFile);
    struct stat st {};
    if (fstat(fdSource, &st) != 0) {
        m_nError = errno;
        return false;
    }
    if (!LockUnchanged(m_fdTarget)) {
        return false;
    }
    CEndingSignalsHeld held;
    m_temp.BeginCopy(m_strPath, m_fdTarget, fdSource);
    bool bTouched = false;
    m_nError = CopyFileOver(fdSource, m_fdTarget, static_cast<std::uint64_t>(st.st_size), bTouched);
    if (m_nError == 0 || !bTouched) {
        m_temp.EndCopy();
        return m_nError == 0;
    }
    // The file is part new: the temporary is the only whole copy.
    m_strKeptTemp = m_temp.GetPath();
    m_temp.Keep();
    return false;
}

void CRiffFile::RequireUnchanged(const CFileIdentity& identity) {
    m_bRequireUnchanged = true;
    m_required = identity;
}

bool CRiffFile::LockUnchanged(int fdTarget) {
    if (LockWaiting(fdTarget, LOCK_EX) != 0) {
        m_nError = errno;
        return false;
    }
    CFileIdentity now;
    CFileIdentity atPath;
    if (m_bRequireUnchanged && !(IdentifyOpenFile(fdTarget, now) && now == m_required &&
                                 IdentifyFileAt(m_strPath, atPath) && atPath.IsSameFile(now))) {
        m_nError = kErrorChangedSinceRead;
        return false;
    }
    return true;
}

bool CRiffFile::Close() {
    if (m_pFile == nullptr) {
        return false;
    }
    if (m_eMode == EMode::Read) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
        return true;
    }
    bool bDurable = m_eMode == EMode::Create;
    bool bOk =
        !m_bWriteFailed && std::fflush(m_pFile) == 0 && (!bDurable || fsync(fileno(m_pFile)) == 0);
    if (!bOk) {
        if (m_nError == 0) {
            m_nError = errno;
        }
        Discard();
        return false;
    }
    if (m_fdTarget >= 0) {
        bool bCopied = CopyOverTarget();
        Discard();
        return bCopied;
    }
    if (std::fclose(m_pFile) != 0) {
        m_nError = errno;
        m_pFile = nullptr;
        m_temp.Remove();
        return false;
    }
    m_pFile = nullptr;
    // The old file stays locked until the new one has its name: a second save that waited for
    // it then finds the name leading elsewhere.
    int fdOld = -1;
    if (m_bRequireUnchanged) {
        fdOld = open(m_strPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fdOld < 0 || !LockUnchanged(fdOld)) {
            m_nError = fdOld < 0 ? kErrorChangedSinceRead : m_nError;
            if (fdOld >= 0) {
                close(fdOld);
            }
            m_temp.Remove();
            return false;
        }
    }
    bool bRenamed = std::rename(m_temp.GetPath().c_str(), m_strPath.c_str()) == 0;
    if (!bRenamed) {
        m_nError = errno;
    }
    if (fdOld >= 0) {
        close(fdOld);
    }
    if (!bRenamed) {
        m_temp.Remove();
        return false;
    }
    m_temp.Renamed();
    // The file is in place; a folder that cannot be synced is still reported, so that the
    // user does not take the save for safe.
    m_nError = bDurable ? SyncFolder(FolderOf(m_strPath)) : 0;
    return m_nError == 0;
}

} // namespace mirelo
