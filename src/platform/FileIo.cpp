#include "platform/FileIo.h"

#include <cerrno>
#include <unistd.h>

namespace mirelo {

namespace {

// Moves the bytes by the step given (one system call), retrying after a signal.
template <typename TStep> bool MoveAll(std::size_t nBytes, TStep step) {
    std::size_t nDone = 0;
    while (nDone < nBytes) {
        ssize_t n = step(nDone);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            errno = n == 0 ? EIO : errno;
            return false;
        }
        nDone += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool WriteAll(int fd, const void* p, std::size_t nBytes) {
    const auto* pBytes = static_cast<const std::uint8_t*>(p);
    return MoveAll(nBytes,
                   [&](std::size_t nDone) { return ::write(fd, pBytes + nDone, nBytes - nDone); });
}

bool WriteAll(int fd, const std::string& strText) {
    return WriteAll(fd, strText.data(), strText.size());
}

bool WriteAllAt(int fd, const void* p, std::size_t nBytes, std::uint64_t nOffset) {
    const auto* pBytes = static_cast<const std::uint8_t*>(p);
    return MoveAll(nBytes, [&](std::size_t nDone) {
        return ::pwrite(fd, pBytes + nDone, nBytes - nDone, static_cast<off_t>(nOffset + nDone));
    });
}

bool ReadAllAt(int fd, void* p, std::size_t nBytes, std::uint64_t nOffset) {
    auto* pBytes = static_cast<std::uint8_t*>(p);
    return MoveAll(nBytes, [&](std::size_t nDone) {
        return ::pread(fd, pBytes + nDone, nBytes - nDone, static_cast<off_t>(nOffset + nDone));
    });
}

} // namespace mirelo
