/*
 * Turns single system calls, which may move fewer bytes than asked, into whole transfers. Each
 * function gives MoveAll a step that takes the count done so far and advances the buffer, and in
 * the At forms the file offset, by it.
 */
#include "platform/FileIo.h"

#include <cerrno>
#include <unistd.h>

namespace mirelo {

namespace {

// Moves the bytes by the step given (one system call), retrying after a signal.
template <typename TStep> bool MoveAll(std::size_t iBytes, TStep step) {
    std::size_t iDone = 0;
    // A length of zero succeeds without a system call.
    while (iDone < iBytes) {
        ssize_t n = step(iDone);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A return of zero sets no errno, so an older value would otherwise mislead the
            // caller.
            errno = n == 0 ? EIO : errno;
            return false;
        }
        // If 4 of 10 bytes were moved, the next step asks for 6, starting at byte 4.
        iDone += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool WriteAll(int fd, const void* p, std::size_t iBytes) {
    const auto* pBytes = static_cast<const std::uint8_t*>(p);
    return MoveAll(iBytes,
                   [&](std::size_t iDone) { return ::write(fd, pBytes + iDone, iBytes - iDone); });
}

bool WriteAll(int fd, const std::string& strText) {
    return WriteAll(fd, strText.data(), strText.size());
}

bool WriteAllAt(int fd, const void* p, std::size_t iBytes, std::uint64_t ullOffset) {
    const auto* pBytes = static_cast<const std::uint8_t*>(p);
    return MoveAll(iBytes, [&](std::size_t iDone) {
        return ::pwrite(fd, pBytes + iDone, iBytes - iDone, static_cast<off_t>(ullOffset + iDone));
    });
}

bool ReadAllAt(int fd, void* p, std::size_t iBytes, std::uint64_t ullOffset) {
    auto* pBytes = static_cast<std::uint8_t*>(p);
    return MoveAll(iBytes, [&](std::size_t iDone) {
        return ::pread(fd, pBytes + iDone, iBytes - iDone, static_cast<off_t>(ullOffset + iDone));
    });
}

} // namespace mirelo
