// What tells whether a file read earlier is still the file as it was read: its device, inode,
// size and time of last modification. A file rewritten in place keeps the first two and changes
// the others; a file replaced (renamed over) changes the inode its name leads to.
#pragma once

#include <cstdint>
#include <string>

namespace mirelo {

struct CFileIdentity {
    std::uint64_t ullDevice = 0;
    std::uint64_t ullInode = 0;
    std::int64_t llSize = -1;
    std::int64_t llModifiedSeconds = 0;
    std::int64_t llModifiedNanoseconds = 0;

    bool operator==(const CFileIdentity&) const = default;
    bool IsSameFile(const CFileIdentity& other) const {
        return ullDevice == other.ullDevice && ullInode == other.ullInode;
    }
};

// False when the file cannot be examined.
bool IdentifyOpenFile(int nFd, CFileIdentity& identity);
bool IdentifyFileAt(const std::string& strPath, CFileIdentity& identity);

} // namespace mirelo
