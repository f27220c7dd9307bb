/*
 * Writes a WAV file that grows during a recording, mends the sizes of one that was cut short, and
 * lists takes whose lock nobody holds. Create builds the header and names the file; Append then
 * adds data at m_ullData, which advances only when the whole append has succeeded.
 * RepairStreamedWave needs only a descriptor and goes by the file's length rather than its sizes,
 * apart from a pad byte. FindOrphanTakes searches two folder layouts with helpers that check what
 * they have opened, not its path, so a name swapped after the opening changes nothing.
 */
#include "platform/StreamedWave.h"

#include "platform/ByteOrder.h"
#include "platform/FileIo.h"
#include "platform/PrivateFolder.h"
#include "platform/RiffFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirelo {

namespace {

constexpr std::uint64_t kMaxRiffSize = 0xFFFFFFFFu;

bool WriteLe32At(int fd, std::uint32_t v, std::uint64_t ullOffset) {
    std::uint8_t a[4];
    WriteLe32(a, v);
    return pwrite(fd, a, sizeof a, static_cast<off_t>(ullOffset)) == static_cast<ssize_t>(sizeof a);
}

// "<digits>-<16 lowercase hex digits><suffix>" after the prefix: the names this program gives.
bool IsClaimName(const std::string& s, const std::string& strPrefix, const std::string& strSuffix) {
    // 18 is the dash, the 16 hex digits and at least one decimal digit. In
    // "take-123-0123456789abcdef.wav" iEnd is 25 and iDash is 8, so the decimal digits stand at 5
    // to 7 and the hex digits at 9 to 24.
    if (s.size() < strPrefix.size() + strSuffix.size() + 18 ||
        s.compare(0, strPrefix.size(), strPrefix) != 0 ||
        s.compare(s.size() - strSuffix.size(), strSuffix.size(), strSuffix) != 0) {
        return false;
    }
    const std::size_t iEnd = s.size() - strSuffix.size();
    const std::size_t iDash = iEnd - 17;
    if (s[iDash] != '-' || iDash == strPrefix.size()) {
        return false;
    }
    for (std::size_t i = strPrefix.size(); i < iDash; ++i) {
        if (s[i] < '0' || s[i] > '9') {
            return false;
        }
    }
    for (std::size_t i = iDash + 1; i < iEnd; ++i) {
        if (std::strchr("0123456789abcdef", s[i]) == nullptr) {
            return false;
        }
    }
    return true;
}

bool IsOwnFolder(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

// Opens a regular file of the user's with a single link, never through a link and without
// waiting on a FIFO; -1 otherwise.
int OpenOwnFile(int fdFolder, const char* pszName, struct stat& st) {
    int fd = openat(fdFolder, pszName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    // On success st stays filled for the caller, which takes the modification time from it.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) {
        close(fd);
        return -1;
    }
    return fd;
}

// No live process holds the file's lock. A shared lock is enough to tell, and lets two
// programs that look at the same moment both see the take.
bool IsFree(int fd) {
    // LOCK_NB turns a lock held elsewhere into an answer instead of a wait. The shared lock taken
    // here lasts until the caller closes fd.
    return flock(fd, LOCK_SH | LOCK_NB) == 0;
}

int OpenFolder(int fdParent, const char* pszName) {
    int fd = openat(fdParent, pszName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && !IsOwnFolder(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

void AddCliTakes(int fdRoot, std::vector<COrphanTake>& aTakes) {
    int fdTakes = OpenFolder(fdRoot, kTakesFolder);
    if (fdTakes < 0) {
        return;
    }
    for (const std::string& strName : ListFolder(fdTakes)) {
        struct stat st {};
        int fd = IsClaimName(strName, kTakePrefix, ".wav")
                     ? OpenOwnFile(fdTakes, strName.c_str(), st)
                     : -1;
        if (fd >= 0) {
            if (IsFree(fd)) {
                aTakes.push_back({std::string(kTakesFolder) + "/" + strName, st.st_mtim});
            }
            close(fd);
        }
    }
    close(fdTakes);
}

void AddEditorTakes(int fdRoot, std::vector<COrphanTake>& aTakes) {
    for (const std::string& strName : ListFolder(fdRoot)) {
        if (!IsClaimName(strName, "snapshot-", "")) {
            continue;
        }
        int fdFolder = OpenFolder(fdRoot, strName.c_str());
        if (fdFolder < 0) {
            continue;
        }
        struct stat st {};
        int fdLock = OpenOwnFile(fdFolder, "lock", st);
        // The lock file stays open, and so share-locked, while the recording is looked at. A
        // folder without a usable lock file is passed over, since nothing then tells whether its
        // process is gone.
        if (fdLock >= 0 && IsFree(fdLock)) {
            // This refills st, so the time listed is the recording's and not the lock file's.
            int fd = OpenOwnFile(fdFolder, kRecordingName, st);
            if (fd >= 0) {
                aTakes.push_back({strName + "/" + kRecordingName, st.st_mtim});
                close(fd);
            }
        }
        if (fdLock >= 0) {
            close(fdLock);
        }
        close(fdFolder);
    }
}

void PutId(std::uint8_t* p, const char* pszId) {
    std::memcpy(p, pszId, 4);
}

// Gives the unnamed file its name in the folder, replacing what stands there when asked.
bool LinkUnnamed(int fd, int fdFolder, const char* pszName, bool bReplace) {
    // An unnamed file has no path to link from; its entry under /proc is a symbolic link to it,
    // which AT_SYMLINK_FOLLOW makes linkat follow.
    const std::string strProc = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, strProc.c_str(), fdFolder, pszName, AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    // linkat does not replace a name, so the old file goes first and the name is absent for a
    // moment. If another file takes it in between, the second linkat fails and leaves that file
    // alone.
    if (errno != EEXIST || !bReplace || unlinkat(fdFolder, pszName, 0) != 0) {
        return false;
    }
    return linkat(AT_FDCWD, strProc.c_str(), fdFolder, pszName, AT_SYMLINK_FOLLOW) == 0;
}

} // namespace

std::unique_ptr<CStreamedWaveWriter> CStreamedWaveWriter::Create(int fdFolder,
                                                                 const std::string& strName,
                                                                 const PCMWAVEFORMAT& format,
                                                                 bool bLock, bool bReplace) {
    if (format.nBlockAlign == 0) {
        errno = EINVAL;
        return nullptr;
    }
    // An unnamed file is named only once complete, so that nobody ever finds it half made or
    // free of its lock; a file system that has no unnamed files gets the name at once.
    int fd = openat(fdFolder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    const bool bNamed = fd < 0;
    if (bNamed) {
        if (bReplace && unlinkat(fdFolder, strName.c_str(), 0) != 0 && errno != ENOENT) {
            return nullptr;
        }
        // O_EXCL makes a taken name an error, which is what keeps an existing file when bReplace
        // is false.
        fd = openat(fdFolder, strName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600);
        if (fd < 0) {
            return nullptr;
        }
    }
    // From here the writer owns fd, and its destructor closes it on the failure path too.
    std::unique_ptr<CStreamedWaveWriter> pWriter(new CStreamedWaveWriter(fd));
    std::uint8_t* h = pWriter->m_aHeader;
    PutId(h, "RIFF");
    // The RIFF size leaves out the 8 bytes of its own id and size: 44 - 8 = 36 while there is no
    // data.
    WriteLe32(h + 4, kHeaderBytes - 8);
    PutId(h + 8, "WAVE");
    PutId(h + 12, "fmt ");
    WriteLe32(h + 16, PCMWAVEFORMAT::kFileBytes);
    format.ToBytes(h + 20);
    PutId(h + 36, "data");
    WriteLe32(h + 40, 0);
    // The order matters: lock, header and sync come before the name, so an unnamed file is
    // complete when it appears. The folder is synced last, to make the new name itself durable.
    bool bOk = (!bLock || flock(fd, LOCK_EX | LOCK_NB) == 0) &&
               WriteAllAt(fd, h, kHeaderBytes, 0) && fdatasync(fd) == 0 &&
               (bNamed || LinkUnnamed(fd, fdFolder, strName.c_str(), bReplace)) &&
               fsync(fdFolder) == 0;
    if (!bOk) {
        // Kept because unlinkat and the closing of the file may change errno before the caller
        // reads it.
        const int nError = errno;
        if (bNamed) {
            unlinkat(fdFolder, strName.c_str(), 0);
        }
        pWriter.reset();
        errno = nError;
    }
    return pWriter;
}

CStreamedWaveWriter::~CStreamedWaveWriter() {
    close(m_fd);
}

bool CStreamedWaveWriter::Append(const std::uint8_t* p, std::size_t iBytes) {
    if (iBytes == 0) {
        return true;
    }
    const std::uint64_t ullData = m_ullData + iBytes;
    const std::uint64_t ullPadded = ullData + (ullData & 1u);
    // The pad byte counts in the RIFF size though not in the data size, so the padded length is
    // what must fit in 32 bits.
    if (kHeaderBytes - 8 + ullPadded > kMaxRiffSize) {
        errno = EFBIG;
        return false;
    }
    const std::uint8_t byPad = 0;
    // Data starts at 44 + m_ullData, over an earlier pad byte. Three bytes put the pad at offset
    // 47 and give the sizes 40 and 3; three more start at 47, need no pad, and give 42 and 6.
    if (!WriteAllAt(m_fd, p, iBytes, kHeaderBytes + m_ullData) ||
        (ullPadded != ullData && !WriteAllAt(m_fd, &byPad, 1, kHeaderBytes + ullData)) ||
        fdatasync(m_fd) != 0) {
        return false;
    }
    // Both sizes in one write, once the data they name is on the disk.
    WriteLe32(m_aHeader + 4, static_cast<std::uint32_t>(kHeaderBytes - 8 + ullPadded));
    WriteLe32(m_aHeader + 40, static_cast<std::uint32_t>(ullData));
    if (!WriteAllAt(m_fd, m_aHeader + 4, kHeaderBytes - 4, 4)) {
        return false;
    }
    // Advanced last, so that after a failure the next Append writes at the same offset and works
    // out both sizes afresh.
    m_ullData = ullData;
    return true;
}

bool CStreamedWaveWriter::Sync() {
    // Append syncs the data but not the sizes it writes afterwards; without this call they wait
    // for the next Append's sync.
    return fdatasync(m_fd) == 0;
}

bool RepairStreamedWave(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    const std::uint64_t ullFileSize = static_cast<std::uint64_t>(st.st_size);
    std::uint8_t aRiff[12];
    if (ullFileSize < sizeof aRiff || !ReadAllAt(fd, aRiff, sizeof aRiff, 0) ||
        ReadLe32(aRiff) != MakeFourCC('R', 'I', 'F', 'F') ||
        ReadLe32(aRiff + 8) != MakeFourCC('W', 'A', 'V', 'E')) {
        return false;
    }
    // The chunks up to the data chunk, whose body runs to the end of the file.
    std::uint64_t ullPos = sizeof aRiff;
    // Zero means that no usable format chunk has come yet; if it is still zero at the data chunk,
    // the frame size is unknown and the repair is refused.
    std::uint16_t nBlockAlign = 0;
    std::uint32_t dwDeclared = 0;
    for (;;) {
        std::uint8_t aHeader[8];
        if (ullPos + sizeof aHeader > ullFileSize ||
            !ReadAllAt(fd, aHeader, sizeof aHeader, ullPos)) {
            return false;
        }
        const std::uint32_t dwCkid = ReadLe32(aHeader);
        const std::uint32_t dwCksize = ReadLe32(aHeader + 4);
        ullPos += sizeof aHeader;
        if (dwCkid == MakeFourCC('d', 'a', 't', 'a')) {
            dwDeclared = dwCksize;
            break;
        }
        if (dwCkid == MakeFourCC('f', 'm', 't', ' ')) {
            std::uint8_t aFmt[16];
            if (dwCksize < sizeof aFmt || ullPos + dwCksize > ullFileSize ||
                !ReadAllAt(fd, aFmt, sizeof aFmt, ullPos)) {
                return false;
            }
            nBlockAlign = ReadLe16(aFmt + 12);
        }
        // Chunk bodies are padded to an even length: one of 5 bytes takes 6.
        ullPos += dwCksize + (dwCksize & 1u);
    }
    if (nBlockAlign == 0) {
        return false;
    }
    const std::uint64_t ullDataStart = ullPos;
    const std::uint64_t ullPresent = ullFileSize - ullDataStart;
    // A file whose odd data of whole frames is followed by its pad byte holds exactly what it
    // says: that byte is no frame.
    const bool bPadded = (dwDeclared & 1u) != 0 && dwDeclared % nBlockAlign == 0 &&
                         ullPresent == std::uint64_t{dwDeclared} + 1;
    // The division drops a partial frame: 10 bytes in 4-byte frames leave 8.
    const std::uint64_t ullData = bPadded ? dwDeclared : ullPresent / nBlockAlign * nBlockAlign;
    // The end may lie one byte beyond the present file when odd data has no pad yet; ftruncate
    // below then extends the file with a zero byte, which becomes the pad.
    const std::uint64_t ullEnd = ullDataStart + ullData + (ullData & 1u);
    const std::uint64_t ullRiffSize = ullEnd - 8;
    if (ullRiffSize > kMaxRiffSize) {
        return false;
    }
    // All three must agree, the file's length included, or bytes left behind the data would go
    // unnoticed.
    if (ullData == dwDeclared && ullRiffSize == ReadLe32(aRiff + 4) && ullEnd == ullFileSize) {
        return true;
    }
    // The file's length first, so that the sizes never name bytes that are not there.
    return ftruncate(fd, static_cast<off_t>(ullEnd)) == 0 &&
           WriteLe32At(fd, static_cast<std::uint32_t>(ullData), ullDataStart - 4) &&
           WriteLe32At(fd, static_cast<std::uint32_t>(ullRiffSize), 4) && fsync(fd) == 0;
}

std::vector<COrphanTake> FindOrphanTakes(int fdStateRoot) {
    std::vector<COrphanTake> aTakes;
    if (fdStateRoot < 0 || !IsOwnFolder(fdStateRoot)) {
        return aTakes;
    }
    AddCliTakes(fdStateRoot, aTakes);
    AddEditorTakes(fdStateRoot, aTakes);
    // Whole seconds decide first and nanoseconds only break a tie, so takes changed within the
    // same second are still ordered.
    std::sort(aTakes.begin(), aTakes.end(), [](const COrphanTake& a, const COrphanTake& b) {
        if (a.m_tsModified.tv_sec != b.m_tsModified.tv_sec) {
            return a.m_tsModified.tv_sec > b.m_tsModified.tv_sec;
        }
        return a.m_tsModified.tv_nsec > b.m_tsModified.tv_nsec;
    });
    return aTakes;
}

} // namespace mirelo
