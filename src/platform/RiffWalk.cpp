#include "platform/RiffWalk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/ByteOrder.h"

namespace mirelo {

namespace {

const std::uint32_t kRiff = MakeFourCC('R', 'I', 'F', 'F');
const std::uint32_t kList = MakeFourCC('L', 'I', 'S', 'T');

} // namespace

CRiffWalk::CRiffWalk(int nFd, std::uint64_t nStart, std::uint64_t nEnd, std::uint8_t* pBuffer,
                     std::size_t nBufferBytes)
    : m_fd(nFd), m_nPos(nStart), m_nEnd(nEnd), m_pBuffer(pBuffer), m_nBufferBytes(nBufferBytes) {}

bool CRiffWalk::Hold(std::uint64_t nOffset, std::size_t nBytes) {
    if (nOffset >= m_nHeld && nOffset + nBytes <= m_nHeld + m_nHeldBytes) {
        return true;
    }
    if (nBytes > m_nBufferBytes || nOffset + nBytes > m_nEnd) {
        return false;
    }
    std::size_t nWanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(m_nBufferBytes, m_nEnd - nOffset));
    std::size_t nDone = 0;
    while (nDone < nWanted) {
        ssize_t n =
            pread(m_fd, m_pBuffer + nDone, nWanted - nDone, static_cast<off_t>(nOffset + nDone));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        nDone += static_cast<std::size_t>(n);
    }
    m_nHeld = nOffset;
    m_nHeldBytes = nDone;
    return nDone >= nBytes;
}

bool CRiffWalk::Next(CRiffChunk& ck) {
    m_bCutOff = false;
    if (m_nPos >= m_nEnd) {
        return false;
    }
    if (m_nEnd - m_nPos < 8) {
        m_bCutOff = true;
        return false;
    }
    if (!Hold(m_nPos, 8)) {
        return false;
    }
    const std::uint8_t* p = m_pBuffer + (m_nPos - m_nHeld);
    std::uint32_t id = ReadLe32(p);
    std::uint32_t size = ReadLe32(p + 4);
    std::uint64_t nBody = m_nPos + 8;
    ck.ckid = id;
    ck.cksize = size;
    ck.fccType = 0;
    ck.dwDataOffset = nBody;
    if (id == kRiff || id == kList) {
        if (m_nEnd - m_nPos < 12) {
            m_bCutOff = true;
            return false;
        }
        if (!Hold(m_nPos, 12)) {
            return false;
        }
        ck.fccType = ReadLe32(m_pBuffer + (m_nPos - m_nHeld) + 8);
        ck.dwDataOffset = nBody + 4;
    }
    m_nChunkStart = m_nPos;
    m_nPos = nBody + size + (size & 1u);
    return true;
}

bool CRiffWalk::Read(std::uint64_t nOffset, void* pBuffer, std::size_t nBytes) {
    if (nOffset > m_nEnd || nBytes > m_nEnd - nOffset) {
        return false;
    }
    if (nBytes <= m_nBufferBytes) {
        if (!Hold(nOffset, nBytes)) {
            return false;
        }
        std::memcpy(pBuffer, m_pBuffer + (nOffset - m_nHeld), nBytes);
        return true;
    }
    // More than the buffer holds goes straight to the caller's memory.
    auto* p = static_cast<std::uint8_t*>(pBuffer);
    std::size_t nDone = 0;
    while (nDone < nBytes) {
        ssize_t n = pread(m_fd, p + nDone, nBytes - nDone, static_cast<off_t>(nOffset + nDone));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        nDone += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace mirelo
