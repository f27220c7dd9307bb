/*
 * Holds one sound as a block, a data size, a format record and chunks, and moves these between
 * files and buffers. The constructor also sets up the small blocks the device half needs, and a
 * failure there keeps IsValid false even if a data block is allocated later. File access locks the
 * block only for the transfer. Adopting or swapping a sound leaves the devices and their header
 * with the buffer they belong to.
 */
#include "document/WaveBuffer.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/RiffFile.h"

namespace mirelo {

namespace {

// Where the format record lives when its block could not be had: the buffer is then never
// valid, but reading its format stays safe.
PCMWAVEFORMAT g_noFormat;

constexpr std::size_t kDeviceBlockBytes = 32;

} // namespace

CWaveBuffer::CWaveBuffer() {
    m_pFormat = &g_noFormat;
    if (!m_hFormat.Alloc(sizeof(PCMWAVEFORMAT)) || m_hFormat.Lock() == nullptr) {
        m_bInitOK = false;
        return;
    }
    m_pFormat = new (m_hFormat.Lock()) PCMWAVEFORMAT();
    m_hFormat.Unlock();
    // The header holds three addresses, so on 64-bit machines it outgrows the 32 bytes.
    if (!m_hWaveHdr.Alloc(std::max(kDeviceBlockBytes, sizeof(WAVEHDR))) ||
        (m_pWaveHdr = m_hWaveHdr.Lock()) == nullptr) {
        m_bInitOK = false;
        return;
    }
    if (!m_hHdrUser.Alloc(kDeviceBlockBytes) || (m_pHdrUser = m_hHdrUser.Lock()) == nullptr) {
        m_bInitOK = false;
        return;
    }
}

CWaveBuffer::~CWaveBuffer() {
    // A device left running must be gone before the block it writes into or reads from.
    m_hWaveIn.reset();
    m_hWaveOut.reset();
    m_hFormat.Free();
    m_hWaveHdr.Free();
    m_hHdrUser.Free();
    Free();
}

CMemoryBlock* CWaveBuffer::Allocate(std::uint32_t dwBytes) {
    // The size and chunks are dropped before the new block is asked for, so a failed allocation
    // leaves an empty buffer and not a size without a block.
    m_dwDataSize = 0;
    m_chunks.Clear();
    Free();
    if (!m_hData.Alloc(dwBytes)) {
        return nullptr;
    }
    return &m_hData;
}

void CWaveBuffer::Free() {
    if (m_hData.IsAllocated()) {
        m_hData.Unlock();
        m_hData.Free();
    }
}

bool CWaveBuffer::IsValid() const {
    return m_hData.IsAllocated() && m_bInitOK;
}

std::uint8_t* CWaveBuffer::Lock() {
    return m_hData.Lock();
}

void CWaveBuffer::Unlock() {
    m_hData.Unlock();
}

unsigned CWaveBuffer::GetBitsPerSample() const {
    return m_pFormat->wBitsPerSample;
}

unsigned CWaveBuffer::GetChannels() const {
    return m_pFormat->nChannels;
}

std::uint32_t CWaveBuffer::GetFrameCount() const {
    unsigned uBytesPerSample = GetBitsPerSample() / 8;
    unsigned nChannels = GetChannels();
    if (uBytesPerSample == 0 || nChannels == 0) {
        return 0;
    }
    // Both divisions round down, so a partial frame at the end is not counted: 607 bytes of 24-bit
    // stereo give 607 / 3 = 202, then 202 / 2 = 101 frames.
    return m_dwDataSize / uBytesPerSample / nChannels;
}

CMemoryBlock* CWaveBuffer::GetHandle() {
    return m_hData.IsAllocated() ? &m_hData : nullptr;
}

bool CWaveBuffer::HasData() const {
    return m_bHasData;
}

bool CWaveBuffer::ReadData(CRiffFile& file, std::uint32_t dwBytes) {
    std::uint8_t* p = Lock();
    if (p == nullptr || m_hData.GetSize() < dwBytes) {
        Unlock();
        return false;
    }
    std::size_t iRead = file.Read(p, dwBytes);
    Unlock();
    // A short read leaves the data size as it was, though the start of the block may already be
    // overwritten.
    if (iRead < dwBytes) {
        return false;
    }
    m_dwDataSize = dwBytes;
    m_bHasData = true;
    return true;
}

std::uint32_t CWaveBuffer::GetDataSize() const {
    return m_dwDataSize;
}

void CWaveBuffer::MarkData(std::uint32_t dwSize) {
    m_dwDataSize = dwSize;
    m_bHasData = true;
}

bool CWaveBuffer::WriteData(CRiffFile& file) {
    // An empty sound counts as written and needs no block.
    if (m_dwDataSize == 0) {
        return true;
    }
    std::uint8_t* p = Lock();
    if (p == nullptr) {
        return false;
    }
    std::size_t iWritten = file.Write(p, m_dwDataSize);
    Unlock();
    return iWritten == m_dwDataSize;
}

void CWaveBuffer::AdoptSound(CWaveBuffer& source) {
    Free();
    m_hData = std::move(source.m_hData);
    m_dwDataSize = source.m_dwDataSize;
    *m_pFormat = *source.m_pFormat;
    m_chunks = std::move(source.m_chunks);
    // A moved-from container may still hold something, so the source is emptied explicitly to
    // match its data size of 0.
    source.m_chunks.Clear();
    m_bHasData = m_bHasData || source.m_bHasData;
    source.m_dwDataSize = 0;
}

void CWaveBuffer::SwapSound(CWaveBuffer& other) {
    std::swap(m_hData, other.m_hData);
    std::swap(m_dwDataSize, other.m_dwDataSize);
    // The records' contents are exchanged and not the pointers, because each pointer leads into
    // its own buffer's m_hFormat, which that buffer frees.
    std::swap(*m_pFormat, *other.m_pFormat);
    std::swap(m_chunks, other.m_chunks);
    std::swap(m_bHasData, other.m_bHasData);
}

} // namespace mirelo
