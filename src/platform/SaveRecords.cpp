/*
 * Puts a save's temporary on record before it exists, so that a later process can tidy up or
 * finish the work. Create claims the process's folder, writes the record, registers the path and
 * then creates the file. The caller ends with Renamed, or goes through BeginCopy, CopyFileOver and
 * EndCopy to Remove, or calls Keep when a copy stays unfinished. The CSaveTemp objects share
 * g_folder, whose mutex guards claiming, counting and record writing. When nLive, the count of
 * recorded temporaries, falls to zero, the folder is given up.
 */
#include "platform/SaveRecords.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/FileIo.h"
#include "platform/PrivateFolder.h"
#include "platform/SnapshotDir.h"
#include "platform/TempFiles.h"

namespace mirelo {

// These four are visible to other files because the header declares them extern first; a const at
// namespace scope is otherwise local to its file.
const char kSavesFolder[] = "saves";
const char kSavesLock[] = "lock";
const char kTempRecordSuffix[] = ".tmp";
const char kCopyRecordSuffix[] = ".copy";

namespace {

constexpr std::size_t kIoPiece = std::size_t{1} << 20;
const char kTempPrefix[] = ".mirelo-";
const char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// This process's folder of records, claimed with its first temporary and given up with the
// last.
struct CRecordFolder {
    std::mutex mutex;
    int fdRoot = -1;  // the state folder
    int fdSaves = -1; // its "saves" folder
    int fdDir = -1;   // this process's folder in it
    // Also tells whether the folder is claimed: outside ClaimFolder it is -1 exactly when there is
    // none.
    int fdLock = -1;
    std::string strName;
    std::string strPath;
    int nLive = 0;
    unsigned uNext = 0;
};

CRecordFolder g_folder;

void CloseFolder(CRecordFolder& f) {
    for (int* pfd : {&f.fdLock, &f.fdDir, &f.fdSaves, &f.fdRoot}) {
        if (*pfd >= 0) {
            close(*pfd);
            *pfd = -1;
        }
    }
}

int OpenOwnFolderAt(int fdParent, const char* pszName) {
    int fd = openat(fdParent, pszName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (fstat(fd, &st) != 0 || st.st_uid != geteuid())) {
        close(fd);
        return -1;
    }
    return fd;
}

// Called with the mutex held.
bool ClaimFolder(CRecordFolder& f) {
    if (f.fdLock >= 0) {
        return true;
    }
    // Another process giving up its folder may remove "saves" between our steps: that only
    // costs another try.
    for (int nTry = 0; nTry < 20; ++nTry) {
        CloseFolder(f);
        std::string strRoot = CSnapshotDir::DefaultRoot();
        f.fdRoot = OpenPrivateFolder(strRoot, true);
        if (f.fdRoot < 0) {
            return false;
        }
        if (mkdirat(f.fdRoot, kSavesFolder, 0700) != 0 && errno != EEXIST) {
            break;
        }
        f.fdSaves = OpenOwnFolderAt(f.fdRoot, kSavesFolder);
        std::string strRandom = RandomHex();
        if (f.fdSaves < 0 || strRandom.empty()) {
            continue;
        }
        f.strName = std::to_string(getpid()) + "-" + strRandom;
        if (mkdirat(f.fdSaves, f.strName.c_str(), 0700) != 0) {
            continue;
        }
        f.fdDir = OpenOwnFolderAt(f.fdSaves, f.strName.c_str());
        if (f.fdDir < 0) {
            continue;
        }
        f.fdLock =
            openat(f.fdDir, kSavesLock, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        struct stat stDir {};
        // The folder is visible to others before its lock is taken, so it may have been removed in
        // between. A removed folder can still be open but has a link count of 0, and the claim
        // then starts over under a new name.
        if (f.fdLock >= 0 && flock(f.fdLock, LOCK_EX | LOCK_NB) == 0 &&
            fstat(f.fdDir, &stDir) == 0 && stDir.st_nlink > 0) {
            f.strPath = strRoot + "/" + kSavesFolder + "/" + f.strName;
            SetTempRecordFolder(f.strPath, f.strPath + "/" + kSavesLock);
            return true;
        }
    }
    CloseFolder(f);
    return false;
}

// Called with the mutex held, once the last record went.
void GiveUpFolder(CRecordFolder& f) {
    if (f.fdLock < 0 || f.nLive > 0) {
        return;
    }
    SetTempRecordFolder({}, {});
    // The lock file goes before the folder, since AT_REMOVEDIR needs an empty one. The descriptors
    // close last because each unlinkat works through one of them, and closing fdLock lets go of
    // the flock, so the lock is held until the names are gone.
    unlinkat(f.fdDir, kSavesLock, 0);
    unlinkat(f.fdSaves, f.strName.c_str(), AT_REMOVEDIR);
    unlinkat(f.fdRoot, kSavesFolder, AT_REMOVEDIR); // only when no other process has one
    CloseFolder(f);
}

// A record written under its final name at once (bDurable false), or written under a staging
// name, synced and renamed into place, the folder synced after.
bool WriteRecord(int fdDir, const std::string& strName, const std::string& strText, bool bDurable) {
    std::string strWritten = bDurable ? strName + ".new" : strName;
    unlinkat(fdDir, strWritten.c_str(), 0);
    int fd = openat(fdDir, strWritten.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600);
    if (fd < 0) {
        return false;
    }
    // The contents are synced before the rename, so that after a power loss the final name does
    // not stand for a partly written record. A record written without bDurable still outlives the
    // process, since the kernel holds its pages.
    bool bOk = WriteAll(fd, strText) && (!bDurable || fsync(fd) == 0);
    // close stands first in the condition so that it runs even when the writing failed.
    bOk = close(fd) == 0 && bOk;
    if (bOk && bDurable) {
        bOk = renameat(fdDir, strWritten.c_str(), fdDir, strName.c_str()) == 0 && fsync(fdDir) == 0;
    }
    if (!bOk) {
        unlinkat(fdDir, strWritten.c_str(), 0);
    }
    return bOk;
}

std::string RealPath(const std::string& strPath) {
    char szReal[PATH_MAX];
    return realpath(strPath.c_str(), szReal) == nullptr ? std::string() : std::string(szReal);
}

std::string NewTempName() {
    std::string strRandom = RandomHex();
    if (strRandom.empty()) {
        return {};
    }
    std::string strName = kTempPrefix;
    for (int i = 0; i < 6; ++i) {
        // Two hex digits pick one letter: "1B" is 27, which gives 'b', and "FF" is 255, which
        // wraps to 7 and gives 'H'. The -1 leaves out the terminating zero of kNameLetters.
        unsigned n = static_cast<unsigned>(std::stoul(strRandom.substr(2 * i, 2), nullptr, 16));
        strName += kNameLetters[n % (sizeof kNameLetters - 1)];
    }
    return strName + ".tmp";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
}

std::string IdentityOf(const struct stat& st) {
    return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino);
}

} // namespace

bool IsTempFileName(const std::string& strName) {
    const std::size_t iPrefix = sizeof kTempPrefix - 1;
    if (strName.size() != iPrefix + 10 || strName.compare(0, iPrefix, kTempPrefix) != 0 ||
        strName.compare(iPrefix + 6, 4, ".tmp") != 0) {
        return false;
    }
    return std::all_of(strName.begin() + iPrefix, strName.begin() + iPrefix + 6, [](char c) {
        return std::string_view(kNameLetters).find(c) != std::string_view::npos;
    });
}

std::string EscapeRecordValue(const std::string& str) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string strOut;
    for (char c : str) {
        auto n = static_cast<unsigned char>(c);
        // The test uses the unsigned value, so UTF-8 bytes from 0x80 up do not count as control
        // characters where char is signed. A newline becomes "%0A" and '%' itself "%25", which
        // keeps a value on one line and lets ParseRecord restore it. Spaces stay as they are.
        if (c == '%' || n < 0x20 || n == 0x7F) {
            strOut += '%';
            strOut += kHex[n >> 4];
            strOut += kHex[n & 15];
        } else {
            strOut += c;
        }
    }
    return strOut;
}

std::map<std::string, std::string> ParseRecord(const std::string& strText) {
    std::map<std::string, std::string> fields;
    std::size_t iLine = 0;
    while (iLine < strText.size()) {
        std::size_t iEnd = strText.find('\n', iLine);
        if (iEnd == std::string::npos) {
            break; // a line cut short is no line
        }
        std::string strLine = strText.substr(iLine, iEnd - iLine);
        iLine = iEnd + 1;
        // Only the first space splits, so "target-id 2049 131" gives the value "2049 131". A key
        // that comes twice keeps its last value.
        std::size_t iSpace = strLine.find(' ');
        if (iSpace == std::string::npos) {
            continue;
        }
        std::string strValue;
        for (std::size_t i = iSpace + 1; i < strLine.size(); ++i) {
            int nHigh = i + 2 < strLine.size() ? HexDigit(strLine[i + 1]) : -1;
            int nLow = i + 2 < strLine.size() ? HexDigit(strLine[i + 2]) : -1;
            if (strLine[i] == '%' && nHigh >= 0 && nLow >= 0) {
                strValue += static_cast<char>(nHigh * 16 + nLow);
                i += 2;
            } else {
                strValue += strLine[i];
            }
        }
        fields[strLine.substr(0, iSpace)] = strValue;
    }
    return fields;
}

int CopyFileOver(int fdSource, int fdTarget, std::uint64_t ullSize, bool& bTouched) {
    bTouched = false;
    auto nEnd = static_cast<off_t>(ullSize);
    // FALLOC_FL_KEEP_SIZE reserves blocks without changing the file's length. Only a full disk or
    // quota ends the copy here; after other errors, such as a file system without fallocate, the
    // writes themselves decide. A length of 0 is left out because fallocate rejects it.
    if (nEnd > 0 && fallocate(fdTarget, FALLOC_FL_KEEP_SIZE, 0, nEnd) != 0 &&
        (errno == ENOSPC || errno == EDQUOT)) {
        return errno;
    }
    std::vector<char> aBuffer(kIoPiece);
    for (off_t nPos = 0; nPos < nEnd;) {
        auto nChunk = static_cast<std::size_t>(
            std::min<off_t>(static_cast<off_t>(aBuffer.size()), nEnd - nPos));
        ssize_t nRead = pread(fdSource, aBuffer.data(), nChunk, nPos);
        if (nRead <= 0) {
            return (nRead < 0) ? errno : EIO;
        }
        for (ssize_t nDone = 0; nDone < nRead;) {
            bTouched = true;
            ssize_t n = pwrite(fdTarget, aBuffer.data() + nDone,
                               static_cast<std::size_t>(nRead - nDone), nPos + nDone);
            if (n < 0) {
                return errno;
            }
            nDone += n;
        }
        nPos += nRead;
    }
    // Set here too because an empty source never enters the loop, yet the cut can change the
    // target. The cut also drops an old tail: 10 bytes copied over a file of 25 leave 10.
    bTouched = true;
    if (ftruncate(fdTarget, nEnd) != 0 || fsync(fdTarget) != 0) {
        return errno;
    }
    return 0;
}

CSaveTemp::~CSaveTemp() {
    Remove();
}

int CSaveTemp::Create(const std::string& strFolder, int& nError) {
    nError = 0;
    // A signal between the record and the creation would leave one without the other.
    CEndingSignalsHeld held;
    // realpath needs an existing name, so the folder is resolved and the temporary's name added to
    // it. If that fails, the record is skipped and the temporary is created all the same.
    std::string strAbsolute = RealPath(strFolder);
    for (int nTry = 0; nTry < 100; ++nTry) {
        std::string strName = NewTempName();
        if (strName.empty()) {
            nError = EIO;
            return -1;
        }
        std::string strPath = strFolder + "/" + strName;
        std::string strRecordPath;
        if (!strAbsolute.empty()) {
            std::lock_guard<std::mutex> lock(g_folder.mutex);
            if (ClaimFolder(g_folder)) {
                std::string strRecord = std::to_string(g_folder.uNext++);
                if (WriteRecord(g_folder.fdDir, strRecord + kTempRecordSuffix,
                                "temp " + EscapeRecordValue(strAbsolute + "/" + strName) + "\n",
                                false)) {
                    ++g_folder.nLive;
                    m_strRecordName = strRecord;
                    strRecordPath = g_folder.strPath + "/" + strRecord + kTempRecordSuffix;
                }
                // Does nothing when the record was written, for nLive is then above 0. When the
                // writing failed and no other temporary is live, the folder goes again.
                GiveUpFolder(g_folder);
            }
        }
        m_strPath = strPath;
        m_nSlot = RegisterTempFile(strPath, strRecordPath);
        int fd = open(strPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            return fd;
        }
        nError = errno;
        // On EEXIST the file at this path is not ours, so the path is cleared below to keep Remove
        // from unlinking it. Only that error leads to another name, with 100 tries in all.
        ForgetRecords();
        m_strPath.clear();
        if (nError != EEXIST) {
            return -1;
        }
    }
    return -1;
}

void CSaveTemp::BeginCopy(const std::string& strTarget, int fdTarget, int fdTemp) {
    KeepTempFile(m_nSlot, true);
    struct stat stTarget {};
    struct stat stTemp {};
    std::string strTargetPath = RealPath(strTarget);
    std::string strTempPath = RealPath(m_strPath);
    if (m_strRecordName.empty() || strTargetPath.empty() || strTempPath.empty() ||
        fstat(fdTarget, &stTarget) != 0 || fstat(fdTemp, &stTemp) != 0) {
        return;
    }
    std::string strText = "target " + EscapeRecordValue(strTargetPath) + "\n" + "temp " +
                          EscapeRecordValue(strTempPath) + "\n" + "size " +
                          std::to_string(stTemp.st_size) + "\n" + "target-size " +
                          std::to_string(stTarget.st_size) + "\n" + "target-id " +
                          IdentityOf(stTarget) + "\n" + "temp-id " + IdentityOf(stTemp) + "\n";
    std::lock_guard<std::mutex> lock(g_folder.mutex);
    m_bCopyRecorded =
        g_folder.fdDir >= 0 &&
        WriteRecord(g_folder.fdDir, m_strRecordName + kCopyRecordSuffix, strText, true);
}

void CSaveTemp::EndCopy() {
    if (m_bCopyRecorded) {
        std::lock_guard<std::mutex> lock(g_folder.mutex);
        unlinkat(g_folder.fdDir, (m_strRecordName + kCopyRecordSuffix).c_str(), 0);
        fsync(g_folder.fdDir);
        m_bCopyRecorded = false;
    }
    // Comes after the record's removal is synced: a record that came back after a power loss could
    // name a temporary that no longer exists.
    KeepTempFile(m_nSlot, false);
}

void CSaveTemp::Keep() {
    // The slot stays taken and kept, and the records stay: the folder outlives the process.
    m_bKept = true;
}

void CSaveTemp::Renamed() {
    if (m_bKept) {
        return;
    }
    // The temporary's old name is free again after the rename; with the path cleared, the
    // destructor does not unlink whatever may have taken it.
    ForgetRecords();
    m_strPath.clear();
}

void CSaveTemp::Remove() {
    if (m_bKept) {
        return;
    }
    if (!m_strPath.empty()) {
        // The file goes before its record, so a stop between the two leaves a record without a
        // file and not a file without a record.
        unlink(m_strPath.c_str());
    }
    ForgetRecords();
    m_strPath.clear();
}

// Can run more than once for one temporary, as the destructor calls Remove again. The slot is then
// -1, which ForgetTempFile has to accept, and the empty record name returns early, so nLive is not
// lowered twice.
void CSaveTemp::ForgetRecords() {
    ForgetTempFile(m_nSlot);
    m_nSlot = -1;
    if (m_strRecordName.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_folder.mutex);
    if (g_folder.fdDir >= 0) {
        if (m_bCopyRecorded) {
            unlinkat(g_folder.fdDir, (m_strRecordName + kCopyRecordSuffix).c_str(), 0);
        }
        unlinkat(g_folder.fdDir, (m_strRecordName + kTempRecordSuffix).c_str(), 0);
        --g_folder.nLive;
        GiveUpFolder(g_folder);
    }
    m_strRecordName.clear();
    m_bCopyRecorded = false;
}

} // namespace mirelo
