#include "platform/MemoryBlock.h"

#include <cstdlib>
#include <utility>

namespace mirelo {

CMemoryBlock::~CMemoryBlock() {
    Free();
}

CMemoryBlock::CMemoryBlock(CMemoryBlock&& other) noexcept
    : m_pBytes(std::exchange(other.m_pBytes, nullptr)), m_iSize(std::exchange(other.m_iSize, 0)),
      m_nPins(std::exchange(other.m_nPins, 0)) {}

CMemoryBlock& CMemoryBlock::operator=(CMemoryBlock&& other) noexcept {
    if (this != &other) {
        Free();
        m_pBytes = std::exchange(other.m_pBytes, nullptr);
        m_iSize = std::exchange(other.m_iSize, 0);
        m_nPins = std::exchange(other.m_nPins, 0);
    }
    return *this;
}

bool CMemoryBlock::Alloc(std::size_t iBytes) {
    Free();
    // malloc leaves the pages untouched, so a large sound costs memory only as it is filled;
    // a zero-byte block still needs an address of its own.
    m_pBytes = static_cast<std::uint8_t*>(std::malloc(iBytes == 0 ? 1 : iBytes));
    if (m_pBytes == nullptr) {
        return false;
    }
    m_iSize = iBytes;
    return true;
}

void CMemoryBlock::Free() {
    std::free(m_pBytes);
    m_pBytes = nullptr;
    m_iSize = 0;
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
