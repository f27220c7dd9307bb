/*
 * Replaces a file by way of a temporary in the same folder. Create settles the target and its mode
 * and opens the temporary, the caller writes to it, and Commit renames it. An m_fd of 0 or more
 * means a replacement is pending; the temporary's path and slot are cleared with it, so Discard
 * and the destructor do nothing after a Commit.
 */
#include "platform/ReplacingFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TempFiles.h"

namespace mirelo {

namespace {

std::string FolderOf(const std::string& strPath) {
    std::size_t n = strPath.find_last_of('/');
    if (n == std::string::npos) {
        return ".";
    }
    return n == 0 ? std::string("/") : strPath.substr(0, n);
}

mode_t CurrentUmask() {
    // The umask can be read with this call only by setting it, so it is put back at once.
    mode_t m = umask(0);
    umask(m);
    return m;
}

// The name the kernel gives the file a descriptor leads to.
bool RealPathOf(int fd, std::string& strPath) {
    std::string strLink = "/proc/self/fd/" + std::to_string(fd);
    std::string strTarget(PATH_MAX, '\0');
    ssize_t n = readlink(strLink.c_str(), strTarget.data(), strTarget.size());
    // A result that fills the buffer may have been cut short, so it counts as a failure.
    if (n <= 0 || static_cast<std::size_t>(n) == strTarget.size() || strTarget[0] != '/') {
        return false;
    }
    strTarget.resize(static_cast<std::size_t>(n));
    strPath = strTarget;
    return true;
}

void SyncFolder(const std::string& strFolder) {
    int fd = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

CReplacingFile::~CReplacingFile() {
    Discard();
}

bool CReplacingFile::Create(const std::string& strPath, int& nError) {
    Discard();
    nError = 0;
    m_strTarget = strPath;
    m_nMode = 0666 & ~CurrentUmask();
    // Opened without reading or writing, so that neither a FIFO nor a device is waited on.
    int fdOld = open(strPath.c_str(), O_PATH | O_CLOEXEC);
    if (fdOld >= 0) {
        struct stat st {};
        bool bOk = fstat(fdOld, &st) == 0;
        nError = !bOk ? errno : !S_ISREG(st.st_mode) ? EISDIR : 0;
        // The resolved name makes the rename replace the file itself, not a link that led to it.
        if (nError == 0 && !RealPathOf(fdOld, m_strTarget)) {
            nError = EINVAL;
        }
        m_nMode = st.st_mode & 07777;
        close(fdOld);
        if (nError != 0) {
            return false;
        }
    } else if (errno != ENOENT) {
        nError = errno;
        return false;
    }
    // rename works only within one file system, hence the target's own folder.
    std::string strTemplate = FolderOf(m_strTarget) + "/.mirelo-XXXXXX.tmp";
    // The 4 is the length of ".tmp"; the call writes the name it chose into strTemplate.
    m_fd = mkostemps(strTemplate.data(), 4, O_CLOEXEC);
    if (m_fd < 0) {
        nError = errno;
        return false;
    }
    m_strTempPath = strTemplate;
    m_nTempSlot = RegisterTempFile(m_strTempPath);
    return true;
}

std::string CReplacingFile::GetDescriptorPath() const {
    return "/proc/self/fd/" + std::to_string(m_fd);
}

bool CReplacingFile::Commit(int& nError) {
    nError = 0;
    if (m_fd < 0) {
        nError = EBADF;
        return false;
    }
    // The contents are synced and the mode is set before the rename, so a failure in either leaves
    // the target untouched.
    if (fsync(m_fd) != 0 || fchmod(m_fd, m_nMode) != 0 ||
        rename(m_strTempPath.c_str(), m_strTarget.c_str()) != 0) {
        // Saved first, as the calls in Discard may change errno.
        nError = errno;
        Discard();
        return false;
    }
    close(m_fd);
    m_fd = -1;
    ForgetTempFile(m_nTempSlot);
    m_nTempSlot = -1;
    m_strTempPath.clear();
    // The new file is in place; a folder that cannot be synced leaves only its name to the
    // kernel's own time.
    SyncFolder(FolderOf(m_strTarget));
    return true;
}

void CReplacingFile::Discard() {
    if (m_fd < 0) {
        return;
    }
    unlink(m_strTempPath.c_str());
    close(m_fd);
    m_fd = -1;
    ForgetTempFile(m_nTempSlot);
    m_nTempSlot = -1;
    m_strTempPath.clear();
}

} // namespace mirelo
