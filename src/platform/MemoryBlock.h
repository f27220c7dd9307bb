// A movable, lockable block of bytes with a pin count.
//
// The sample block of a sound lives in one of these. Its address is only to be used between
// Lock and the matching Unlock; pins nest. The block never moves here, but callers keep to the
// pin discipline so that the device, the view and the effects can borrow it safely. Allocation
// reports failure by its result (no exception), and the content of a new block is undefined.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mirelo {

class CMemoryBlock {
public:
    CMemoryBlock() = default;
    ~CMemoryBlock();
    CMemoryBlock(const CMemoryBlock&) = delete;
    CMemoryBlock& operator=(const CMemoryBlock&) = delete;
    CMemoryBlock(CMemoryBlock&& other) noexcept;
    CMemoryBlock& operator=(CMemoryBlock&& other) noexcept;

    // Releases any block held, then allocates iBytes; false when the memory cannot be had.
    bool Alloc(std::size_t iBytes);
    // Releases the block, whatever its pin count.
    void Free();

    bool IsAllocated() const { return m_pBytes != nullptr; }
    std::size_t GetSize() const { return m_iSize; }

    // Null when no block is held.
    std::uint8_t* Lock();
    void Unlock();
    int GetPinCount() const { return m_nPins; }

private:
    std::uint8_t* m_pBytes = nullptr;
    std::size_t m_iSize = 0;
    int m_nPins = 0;
};

} // namespace mirelo
