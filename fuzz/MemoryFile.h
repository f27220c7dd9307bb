// The fuzzers' input as a file that lives only in memory, so the readers open it by path as
// they open any file, without touching the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace mirelo::fuzz {

class CMemoryFile {
public:
    CMemoryFile(const std::uint8_t* pData, std::size_t iSize) : m_fd(memfd_create("input", 0)) {
        if (m_fd >= 0 && write(m_fd, pData, iSize) != static_cast<ssize_t>(iSize)) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~CMemoryFile() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    CMemoryFile(const CMemoryFile&) = delete;
    CMemoryFile& operator=(const CMemoryFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    std::string GetPath() const { return "/proc/self/fd/" + std::to_string(m_fd); }

private:
    int m_fd;
};

} // namespace mirelo::fuzz
