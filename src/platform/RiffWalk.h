// A walk over the chunks of a RIFF file, one after another, through one buffer: the headers of
// many small chunks cost one read per buffer's worth, a large body is stepped over without being
// read, and the walk ends at the end it is given (the file's size, say), whatever sizes the
// chunks claim.
//
// Next gives the chunk at the walk's position (for RIFF and LIST with its form type) and moves
// the position behind its body and its pad byte. Read reads bytes at any offset below the end,
// from the buffer when they are in it. The buffer is the caller's and is overwritten; the walk
// allocates nothing and leaves the descriptor's own offset alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/RiffFile.h"

namespace mirelo {

class CRiffWalk {
public:
    CRiffWalk(int nFd, std::uint64_t ullStart, std::uint64_t ullEnd, std::uint8_t* pBuffer,
              std::size_t iBufferBytes);

    // The next chunk; false at the end, when the end cuts its header off (IsCutOff then tells)
    // or when the file cannot be read.
    bool Next(CRiffChunk& ck);
    bool IsCutOff() const { return m_bCutOff; }
    // The file offset of the last chunk's header, and of the byte behind its body and pad byte
    // (which may lie past the end when the chunk claims more than the file holds).
    std::uint64_t GetChunkStart() const { return m_ullChunkStart; }
    std::uint64_t GetChunkEnd() const { return m_ullPos; }
    // iBytes from ullOffset; false when they do not all lie below the end or cannot be read.
    bool Read(std::uint64_t ullOffset, void* pBuffer, std::size_t iBytes);

private:
    // Makes [ullOffset, ullOffset + iBytes) lie in the buffer, reading from ullOffset when it does
    // not.
    bool Hold(std::uint64_t ullOffset, std::size_t iBytes);

    int m_fd;
    std::uint64_t m_ullPos;
    std::uint64_t m_ullEnd;
    std::uint8_t* m_pBuffer;
    std::size_t m_iBufferBytes;
    std::uint64_t m_ullHeld = 0;  // the file offset of the buffer's first byte
    std::size_t m_iHeldBytes = 0; // how many bytes of the buffer hold the file's
    std::uint64_t m_ullChunkStart = 0;
    bool m_bCutOff = false;
};

} // namespace mirelo
