#include "cli/CliTake.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "document/TakeStream.h"
#include "platform/PrivateFolder.h"
#include "platform/SnapshotDir.h"
#include "platform/StreamedWave.h"

namespace mirelo::cli {

namespace {

// The mode a new file gets: what the umask leaves of 0666, read without changing the umask.
mode_t NewFileMode() {
    mode_t nMask = 022;
    if (std::FILE* pStatus = std::fopen("/proc/self/status", "re")) {
        char szLine[128];
        while (std::fgets(szLine, sizeof szLine, pStatus) != nullptr) {
            unsigned uValue = 0;
            if (std::sscanf(szLine, "Umask: %o", &uValue) == 1) {
                nMask = static_cast<mode_t>(uValue);
                break;
            }
        }
        std::fclose(pStatus);
    }
    return 0666 & ~nMask;
}

} // namespace

CCliTake::~CCliTake() {
    if (m_fdTakes >= 0) {
        close(m_fdTakes);
    }
}

bool CCliTake::Open() {
    const std::string strRoot = CSnapshotDir::DefaultRoot();
    if (strRoot.empty()) {
        return false;
    }
    int fdRoot = OpenPrivateFolder(strRoot, true);
    if (fdRoot < 0) {
        return false;
    }
    if (mkdirat(fdRoot, kTakesFolder, 0700) != 0 && errno != EEXIST) {
        close(fdRoot);
        return false;
    }
    int fdTakes = openat(fdRoot, kTakesFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(fdRoot);
    struct stat st {};
    if (fdTakes < 0 || fstat(fdTakes, &st) != 0 || st.st_uid != geteuid() ||
        fchmod(fdTakes, 0700) != 0) {
        if (fdTakes >= 0) {
            close(fdTakes);
        }
        return false;
    }
    const std::string strRandom = RandomHex();
    if (strRandom.empty()) {
        close(fdTakes);
        return false;
    }
    m_strFolder = strRoot + "/" + kTakesFolder;
    m_fdTakes = fdTakes;
    m_strName = std::string(kTakePrefix) + std::to_string(getpid()) + "-" + strRandom + ".wav";
    return true;
}

std::string CCliTake::PathOf(const std::string& strName) const {
    return m_strFolder + "/" + strName;
}

bool CCliTake::MoveTo(const CTakeStream& take, const std::string& strOut) {
    const int fd = take.GetFd();
    struct stat stOut {};
    mode_t nMode = NewFileMode();
    if (lstat(strOut.c_str(), &stOut) == 0) {
        if (!S_ISREG(stOut.st_mode) || stOut.st_nlink != 1 || stOut.st_uid != geteuid() ||
            fchown(fd, static_cast<uid_t>(-1), stOut.st_gid) != 0) {
            return false;
        }
        nMode = stOut.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }
    if (fchmod(fd, nMode) != 0 || fsync(fd) != 0 ||
        renameat(m_fdTakes, m_strName.c_str(), AT_FDCWD, strOut.c_str()) != 0) {
        fchmod(fd, 0600);
        return false;
    }
    std::filesystem::path folder = std::filesystem::path(strOut).parent_path();
    // "FOLDER/." as the saves open it: a folder reached through a link in a sticky folder is
    // then synced too (the kernel refuses such a link only as the last part of a path).
    int fdOut =
        open(folder.empty() ? "." : (folder / ".").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdOut >= 0) {
        fsync(fdOut);
        close(fdOut);
    }
    fsync(m_fdTakes);
    return true;
}

bool CCliTake::Rename(const std::string& strName) {
    // Linked under the new name, then unlinked from the old: an existing file is never replaced.
    if (linkat(m_fdTakes, m_strName.c_str(), m_fdTakes, strName.c_str(), 0) != 0) {
        return false;
    }
    unlinkat(m_fdTakes, m_strName.c_str(), 0);
    fsync(m_fdTakes);
    m_strName = strName;
    return true;
}

} // namespace mirelo::cli
