/*
 * Builds a file's identity from its stat record, reached through an open descriptor or a path. The
 * path form follows symbolic links and describes whatever the name leads to now; on failure both
 * leave the caller's identity unchanged.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

namespace mirelo {

namespace {

CFileIdentity FromStat(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
            static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

} // namespace

bool IdentifyOpenFile(int nFd, CFileIdentity& identity) {
    struct stat st {};
    if (fstat(nFd, &st) != 0) {
        return false;
    }
    identity = FromStat(st);
    return true;
}

bool IdentifyFileAt(const std::string& strPath, CFileIdentity& identity) {
    struct stat st {};
    if (stat(strPath.c_str(), &st) != 0) {
        return false;
    }
    identity = FromStat(st);
    return true;
}

} // namespace mirelo
