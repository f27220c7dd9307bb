#include "platform/MemoryBlock.h"

#include <cstdlib>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace mirelo {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// From this size on a block is mapped on its own, in large pages where the kernel allows them.
constexpr std::size_t kMappedFrom = 4 * kLargePage;

// A mapping of nBytes whose start is aligned to a large page, advised for large pages up to
// the last whole one (the rest stays in small pages, so that it takes no more memory than it
// holds); the bytes mapped in *pMapped, null when none can be had.
std::uint8_t* MapLarge(std::size_t nBytes, std::size_t* pMapped) {
    const auto kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t nSize = (nBytes + kPage - 1) / kPage * kPage;
    // Mapped a large page more, so that an aligned start lies inside; the slack goes at once.
    void* pAny = mmap(nullptr, nSize + kLargePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pAny == MAP_FAILED) {
        return nullptr;
    }
    auto nAny = reinterpret_cast<std::uintptr_t>(pAny);
    std::uintptr_t nStart = (nAny + kLargePage - 1) / kLargePage * kLargePage;
    if (nStart > nAny) {
        munmap(pAny, nStart - nAny);
    }
    std::size_t nAfter = nAny + kLargePage - nStart;
    if (nAfter > 0) {
        munmap(reinterpret_cast<void*>(nStart + nSize), nAfter);
    }
    auto* p = reinterpret_cast<std::uint8_t*>(nStart);
    // Only advice: a kernel without large pages maps ordinary ones.
    madvise(p, nBytes / kLargePage * kLargePage, MADV_HUGEPAGE);
    *pMapped = nSize;
    return p;
}

} // namespace

CMemoryBlock::~CMemoryBlock() {
    Free();
}

CMemoryBlock::CMemoryBlock(CMemoryBlock&& other) noexcept
    : m_pBytes(std::exchange(other.m_pBytes, nullptr)), m_nSize(std::exchange(other.m_nSize, 0)),
      m_nMapped(std::exchange(other.m_nMapped, 0)), m_nPins(std::exchange(other.m_nPins, 0)) {}

CMemoryBlock& CMemoryBlock::operator=(CMemoryBlock&& other) noexcept {
    if (this != &other) {
        Free();
        m_pBytes = std::exchange(other.m_pBytes, nullptr);
        m_nSize = std::exchange(other.m_nSize, 0);
        m_nMapped = std::exchange(other.m_nMapped, 0);
        m_nPins = std::exchange(other.m_nPins, 0);
    }
    return *this;
}

bool CMemoryBlock::Alloc(std::size_t nBytes) {
    Free();
    // Neither malloc nor the mapping touches the pages, so a large sound costs memory only as
    // it is filled; a zero-byte block still needs an address of its own.
    m_pBytes = nBytes >= kMappedFrom
                   ? MapLarge(nBytes, &m_nMapped)
                   : static_cast<std::uint8_t*>(std::malloc(nBytes == 0 ? 1 : nBytes));
    if (m_pBytes == nullptr) {
        return false;
    }
    m_nSize = nBytes;
    return true;
}

void CMemoryBlock::Free() {
    if (m_nMapped > 0) {
        munmap(m_pBytes, m_nMapped);
    } else {
        std::free(m_pBytes);
    }
    m_nMapped = 0;
    m_pBytes = nullptr;
    m_nSize = 0;
    m_nPins = 0;
}

std::uint8_t* CMemoryBlock::Lock() {
    if (m_pBytes == nullptr) {
        return nullptr;
    }
    ++m_nPins;
    return m_pBytes;
}

void CMemoryBlock::Unlock() {
    if (m_pBytes != nullptr && m_nPins > 0) {
        --m_nPins;
    }
}

} // namespace mirelo
