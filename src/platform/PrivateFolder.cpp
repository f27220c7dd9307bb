#include "platform/PrivateFolder.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirelo {

namespace {

// Every folder above a private folder must be the user's or root's, and not open to everyone
// unless only owners may rename its entries (sticky, as /tmp): otherwise another user could
// move the private folder away and put one of theirs in its place. A folder open to its group
// is accepted, as the user's private group makes every folder of a umask-002 user.
bool ParentsAreSafe(const std::string& strPath) {
    char szReal[PATH_MAX];
    if (realpath(strPath.c_str(), szReal) == nullptr) {
        return false;
    }
    std::string strReal = szReal;
    for (std::size_t iEnd = strReal.rfind('/'); iEnd != std::string::npos;
         iEnd = iEnd == 0 ? std::string::npos : strReal.rfind('/', iEnd - 1)) {
        std::string strParent = iEnd == 0 ? "/" : strReal.substr(0, iEnd);
        struct stat st {};
        if (stat(strParent.c_str(), &st) != 0 || (st.st_uid != 0 && st.st_uid != geteuid()) ||
            ((st.st_mode & S_IWOTH) != 0 && (st.st_mode & S_ISVTX) == 0)) {
            return false;
        }
    }
    return true;
}

} // namespace

void MakePrivateFolders(const std::string& strPath) {
    for (std::size_t i = 1; i <= strPath.size(); ++i) {
        if (i == strPath.size() || strPath[i] == '/') {
            mkdir(strPath.substr(0, i).c_str(), 0700);
        }
    }
}

int OpenPrivateFolder(const std::string& strPath, bool bCreate) {
    if (strPath.empty() || strPath[0] != '/') {
        return -1;
    }
    if (bCreate) {
        MakePrivateFolders(strPath);
    }
    int fd = open(strPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || !ParentsAreSafe(strPath) ||
        ((st.st_mode & 07777) != 0700 && fchmod(fd, 0700) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

std::vector<std::string> ListFolder(int fdFolder) {
    std::vector<std::string> aNames;
    int fd = fcntl(fdFolder, F_DUPFD_CLOEXEC, 0);
    DIR* pDir = fd < 0 ? nullptr : fdopendir(fd);
    if (pDir == nullptr) {
        if (fd >= 0) {
            close(fd);
        }
        return aNames;
    }
    rewinddir(pDir);
    while (struct dirent* pEntry = readdir(pDir)) {
        std::string strName = pEntry->d_name;
        if (strName != "." && strName != "..") {
            aNames.push_back(strName);
        }
    }
    closedir(pDir);
    return aNames;
}

std::string RandomHex() {
    std::uint64_t n = 0;
    if (getrandom(&n, sizeof n, 0) != static_cast<ssize_t>(sizeof n)) {
        return {};
    }
    static const char kHex[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, n >>= 4) {
        s[static_cast<std::size_t>(i)] = kHex[n & 15];
    }
    return s;
}

} // namespace mirelo
