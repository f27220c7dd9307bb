/*
 * Steps through RIFF chunks by sliding one window of bytes over the file. Next asks Hold for 8
 * header bytes, or 12 for a RIFF or LIST, decodes them and moves m_ullPos on. Read shares the
 * window, so a pointer into the buffer is good only until the next Hold. pread takes absolute
 * offsets, so calls to Read between two calls to Next do not disturb the walk.
 */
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

CRiffWalk::CRiffWalk(int nFd, std::uint64_t ullStart, std::uint64_t ullEnd, std::uint8_t* pBuffer,
                     std::size_t iBufferBytes)
    : m_fd(nFd), m_ullPos(ullStart), m_ullEnd(ullEnd), m_pBuffer(pBuffer),
      m_iBufferBytes(iBufferBytes) {}

bool CRiffWalk::Hold(std::uint64_t ullOffset, std::size_t iBytes) {
    if (ullOffset >= m_ullHeld && ullOffset + iBytes <= m_ullHeld + m_iHeldBytes) {
        return true;
    }
    if (iBytes > m_iBufferBytes || ullOffset + iBytes > m_ullEnd) {
        return false;
    }
    std::size_t iWanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(m_iBufferBytes, m_ullEnd - ullOffset));
    std::size_t iDone = 0;
    while (iDone < iWanted) {
        ssize_t n =
            pread(m_fd, m_pBuffer + iDone, iWanted - iDone, static_cast<off_t>(ullOffset + iDone));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        iDone += static_cast<std::size_t>(n);
    }
    // Set even after a short read: the old contents are overwritten by then, and the window
    // describes just the iDone bytes that arrived.
    m_ullHeld = ullOffset;
    m_iHeldBytes = iDone;
    return iDone >= iBytes;
}

bool CRiffWalk::Next(CRiffChunk& ck) {
    m_bCutOff = false;
    if (m_ullPos >= m_ullEnd) {
        return false;
    }
    if (m_ullEnd - m_ullPos < 8) {
        m_bCutOff = true;
        return false;
    }
    if (!Hold(m_ullPos, 8)) {
        return false;
    }
    const std::uint8_t* p = m_pBuffer + (m_ullPos - m_ullHeld);
    std::uint32_t dwId = ReadLe32(p);
    std::uint32_t dwSize = ReadLe32(p + 4);
    std::uint64_t ullBody = m_ullPos + 8;
    ck.dwCkid = dwId;
    ck.dwCksize = dwSize;
    ck.dwFccType = 0;
    ck.ullDataOffset = ullBody;
    if (dwId == kRiff || dwId == kList) {
        if (m_ullEnd - m_ullPos < 12) {
            m_bCutOff = true;
            return false;
        }
        if (!Hold(m_ullPos, 12)) {
            return false;
        }
        // The pointer is worked out anew because the second Hold may have moved the window: when
        // just 8 bytes of it were left, it rereads from m_ullPos.
        ck.dwFccType = ReadLe32(m_pBuffer + (m_ullPos - m_ullHeld) + 8);
        ck.ullDataOffset = ullBody + 4;
    }
    m_ullChunkStart = m_ullPos;
    // An odd body has a pad byte: a chunk at 100 with size 5 has its body at 108 and the next
    // header at 114. The sum is 64-bit from its first term, so adding the pad to 0xFFFFFFFF does
    // not wrap. A list is stepped over whole, its children included.
    m_ullPos = ullBody + dwSize + (dwSize & 1u);
    return true;
}

bool CRiffWalk::Read(std::uint64_t ullOffset, void* pBuffer, std::size_t iBytes) {
    if (ullOffset > m_ullEnd || iBytes > m_ullEnd - ullOffset) {
        return false;
    }
    if (iBytes <= m_iBufferBytes) {
        if (!Hold(ullOffset, iBytes)) {
            return false;
        }
        std::memcpy(pBuffer, m_pBuffer + (ullOffset - m_ullHeld), iBytes);
        return true;
    }
    // More than the buffer holds goes straight to the caller's memory.
    auto* p = static_cast<std::uint8_t*>(pBuffer);
    std::size_t iDone = 0;
    while (iDone < iBytes) {
        ssize_t n = pread(m_fd, p + iDone, iBytes - iDone, static_cast<off_t>(ullOffset + iDone));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        iDone += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace mirelo
