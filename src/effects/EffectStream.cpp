#include "effects/EffectStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ByteOrder.h"
#include "platform/RiffWalk.h"

namespace mirelo {

namespace {

// The first read: a file shorter than this cannot be read (the snapshot of an empty sound).
constexpr std::int64_t kFirstRequest = 56;
// The chunk headers a walk reads at once, from the start of the window buffer.
constexpr std::size_t kWalkBytes = 65536;

enum class EParse { Found, CutOff, Refused };

struct CHeader {
    int nRate = 0;
    int nBits = 0;
    int nChannels = 0;
    std::int64_t nDataBytes = 0;
    std::int64_t nDataOffset = 0;
};

// Reads up to nBytes at nOffset; fewer only at the end of the file or on an error.
std::int64_t PreadFully(int fd, std::uint8_t* p, std::int64_t nBytes, std::int64_t nOffset) {
    std::int64_t nDone = 0;
    while (nDone < nBytes) {
        ssize_t n = pread(fd, p + nDone, static_cast<std::size_t>(nBytes - nDone),
                          static_cast<off_t>(nOffset + nDone));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        nDone += n;
    }
    return nDone;
}

// The chunk walk from byte 12 to the end of the file, stepping over every chunk and its pad
// byte: a format chunk of 16 bytes or more (a 40-byte extensible record too), and the first
// "data" chunk behind it. The format tag is not examined; the fields read are where both
// records hold them.
EParse ParseHeader(int fd, std::uint64_t nFileSize, std::uint8_t* pBuffer, CHeader& header) {
    if (std::memcmp(pBuffer, "RIFF", 4) != 0 || std::memcmp(pBuffer + 8, "WAVE", 4) != 0) {
        return EParse::Refused;
    }
    CRiffWalk walk(fd, 12, nFileSize, pBuffer, kWalkBytes);
    const std::uint32_t kFmt = MakeFourCC('f', 'm', 't', ' ');
    const std::uint32_t kData = MakeFourCC('d', 'a', 't', 'a');
    std::uint8_t format[16];
    bool bFormat = false;
    CRiffChunk ck;
    while (walk.Next(ck)) {
        if (ck.ckid == kFmt) {
            if (ck.cksize < sizeof format || !walk.Read(ck.dwDataOffset, format, sizeof format) ||
                ck.cksize > nFileSize - ck.dwDataOffset) {
                return EParse::Refused;
            }
            bFormat = true;
        } else if (ck.ckid == kData) {
            if (!bFormat) {
                return EParse::Refused;
            }
            header.nDataBytes = ck.cksize;
            header.nDataOffset = static_cast<std::int64_t>(ck.dwDataOffset);
            header.nChannels = static_cast<std::int16_t>(ReadLe16(format + 2));
            header.nRate = static_cast<std::int32_t>(ReadLe32(format + 4));
            header.nBits = static_cast<std::int16_t>(ReadLe16(format + 14));
            return EParse::Found;
        }
    }
    return walk.IsCutOff() ? EParse::CutOff : EParse::Refused;
}

} // namespace

CEffectStream::~CEffectStream() {
    Release();
}

void CEffectStream::Release() {
    if (m_pFileOut != nullptr) {
        // What is gathered goes out; nothing more is stored without a new output.
        FlushOutput();
        m_pPiece.reset();
        m_pFileOut = nullptr;
        m_pStore = nullptr;
        m_nRangeFirst = m_nRangeEnd = 0;
        m_nOutFirst = m_nOutNext = m_nStoreEnd = 0;
    }
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    m_pBuffer.reset();
}

void CEffectStream::CloseEffectSource() {
    Release();
}

EEffectResult CEffectStream::OpenEffectSource(const CEffectSource& source) {
    Release();
    m_pBuffer.reset(new (std::nothrow) std::uint8_t[kBufferBytes]);
    if (!m_pBuffer) {
        return EEffectResult::NoMemory;
    }
    // Without O_NONBLOCK a FIFO would block the open; a regular file ignores the flag.
    m_fd = source.nFd >= 0
               ? fcntl(source.nFd, F_DUPFD_CLOEXEC, 0)
               : open(source.strPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st = {};
    if (m_fd < 0 || fstat(m_fd, &st) != 0) {
        Release();
        return EEffectResult::CannotOpen;
    }
    if (!S_ISREG(st.st_mode)) {
        Release();
        return EEffectResult::NotRegularFile;
    }
    CHeader header;
    EParse eParse =
        PreadFully(m_fd, m_pBuffer.get(), kFirstRequest, 0) == kFirstRequest
            ? ParseHeader(m_fd, static_cast<std::uint64_t>(st.st_size), m_pBuffer.get(), header)
            : EParse::CutOff;
    // A file that ends inside a chunk header cannot be read; one without the chunks is no WAV
    // file.
    if (eParse != EParse::Found) {
        Release();
        return eParse == EParse::CutOff ? EEffectResult::ReadFailed : EEffectResult::NotWave;
    }
    m_nRate = header.nRate;
    m_nBits = header.nBits;
    m_nChannels = header.nChannels;
    m_nDataBytes = header.nDataBytes;
    m_nDataOffset = header.nDataOffset;
    SeekToWindow(0);
    LoadHalf(0, 0);
    std::memset(m_pBuffer.get() + kWindowBytes, m_nBits == 16 ? 0x00 : 0x80, kWindowBytes);
    m_anHalfRead[1] = 0;
    if ((m_nBits != 8 && m_nBits != 16) || (m_nChannels != 1 && m_nChannels != 2)) {
        Release();
        return EEffectResult::NotWave;
    }
    m_nWindowFrames = kWindowBytes / (m_nBits / 8 * m_nChannels);
    std::int64_t nSoundEnd = std::min<std::int64_t>(st.st_size, m_nDataOffset + m_nDataBytes);
    m_nFileFrames =
        nSoundEnd > m_nDataOffset ? (nSoundEnd - m_nDataOffset) / (m_nBits / 8 * m_nChannels) : 0;
    m_nSoundEnd = nSoundEnd;
    m_nWindow = 0;
    m_nWindowEnd = m_nWindowFrames;
    return EEffectResult::Ok;
}

EEffectResult CEffectStream::OpenAtFrame(const CEffectStream& other, std::int64_t nFrame) {
    Release();
    m_pBuffer.reset(new (std::nothrow) std::uint8_t[kBufferBytes]);
    if (!m_pBuffer) {
        return EEffectResult::NoMemory;
    }
    m_fd = fcntl(other.m_fd, F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0) {
        Release();
        return EEffectResult::CannotOpen;
    }
    m_nRate = other.m_nRate;
    m_nBits = other.m_nBits;
    m_nChannels = other.m_nChannels;
    m_nDataBytes = other.m_nDataBytes;
    m_nDataOffset = other.m_nDataOffset;
    m_nWindowFrames = other.m_nWindowFrames;
    m_nFileFrames = other.m_nFileFrames;
    m_nSoundEnd = other.m_nSoundEnd;
    m_pDest = other.m_pDest;
    m_pFileOut = other.m_pFileOut;
    m_nOutBits = other.m_nOutBits;
    m_nOutChannels = other.m_nOutChannels;
    m_nRangeFirst = other.m_nRangeFirst;
    m_nRangeEnd = other.m_nRangeEnd;
    if (!SetUpOutput()) {
        Release();
        return EEffectResult::NoMemory;
    }
    MoveToFrame(nFrame);
    return EEffectResult::Ok;
}

void CEffectStream::MoveToFrame(std::int64_t nFrame) {
    FlushOutput();
    // The reader's window is the one of the last frame produced; frame 0 finds window 0.
    m_nWindow = nFrame <= 0 ? 0 : (nFrame - 1) / m_nWindowFrames;
    m_nWindowEnd = (m_nWindow + 1) * m_nWindowFrames;
    m_nOutputCounter = nFrame;
    const std::uint8_t bySilence = m_nBits == 16 ? 0x00 : 0x80;
    int nHalf = static_cast<int>(m_nWindow & 1);
    if (m_nWindow == 0) {
        std::memset(m_pBuffer.get() + kWindowBytes, bySilence, kWindowBytes);
        m_anHalfRead[1] = 0;
    } else {
        SeekToWindow(m_nWindow - 1);
        LoadHalf(1 - nHalf, m_nWindow - 1);
    }
    SeekToWindow(m_nWindow);
    LoadHalf(nHalf, m_nWindow);
}

void CEffectStream::SeekToWindow(std::int64_t nWindow) {
    m_nFilePos = m_nDataOffset + nWindow * kWindowBytes;
}

std::int64_t CEffectStream::ReadOn(std::uint8_t* p, std::int64_t nBytes) {
    // The sound ends with the data chunk: the chunks behind it, and its pad byte, read as the
    // end of the file.
    nBytes = std::clamp<std::int64_t>(m_nDataOffset + m_nDataBytes - m_nFilePos, 0, nBytes);
    std::int64_t nRead = PreadFully(m_fd, p, nBytes, m_nFilePos);
    // Past what the file held at the opening the reads are silence; a file out must not take
    // silence for the frames that were there.
    if (m_pFileOut != nullptr && nRead < nBytes && m_nFilePos + nRead < m_nSoundEnd) {
        m_pFileOut->SourceCutShort();
    }
    m_nFilePos += nRead;
    return nRead;
}

void CEffectStream::LoadHalf(int nHalf, std::int64_t nWindow) {
    std::uint8_t* pHalf = m_pBuffer.get() + nHalf * kWindowBytes;
    const std::uint8_t bySilence = m_nBits == 16 ? 0x00 : 0x80;
    if (nWindow == 0) {
        // The opening read: the half is silent first, so a word cut short by the end of the
        // file keeps the byte that was read.
        std::memset(pHalf, bySilence, kWindowBytes);
        m_anHalfRead[nHalf] = ReadOn(pHalf, kWindowBytes);
        return;
    }
    std::int64_t nRead = ReadOn(pHalf, kWindowBytes);
    m_anHalfRead[nHalf] = nRead;
    std::int64_t nKeep = m_nBits == 16 ? nRead & ~std::int64_t{1} : nRead;
    std::memset(pHalf + nKeep, bySilence, static_cast<std::size_t>(kWindowBytes - nKeep));
}

void CEffectStream::Advance(std::int64_t nIndex) {
    while (nIndex >= m_nWindowEnd) {
        if (m_anHalfRead[0] == 0 && m_anHalfRead[1] == 0) {
            // Past the end of the file both halves are silent and stay so: only the window
            // number moves, so a read far ahead costs nothing.
            std::int64_t nSkip = (nIndex - m_nWindowEnd) / m_nWindowFrames + 1;
            m_nWindow += nSkip;
            m_nWindowEnd += nSkip * m_nWindowFrames;
            return;
        }
        ++m_nWindow;
        LoadHalf(static_cast<int>(m_nWindow & 1), m_nWindow);
        m_nWindowEnd += m_nWindowFrames;
    }
}

std::uint8_t* CEffectStream::ReadFramesToChange(std::int64_t nFirst, std::int64_t nEnd,
                                                std::uint8_t* pScratch) const {
    const std::int64_t nFrameBytes = m_nBits / 8 * m_nChannels;
    std::uint8_t* p = m_pFileOut != nullptr ? pScratch : m_pDest + nFirst * nFrameBytes;
    std::int64_t nLeft = (nEnd - nFirst) * nFrameBytes;
    return PreadFully(m_fd, p, nLeft, m_nDataOffset + nFirst * nFrameBytes) == nLeft ? p : nullptr;
}

void CEffectStream::PutChangedFrames(const std::uint8_t* p, std::int64_t nFirst,
                                     std::int64_t nEnd) const {
    if (m_pFileOut != nullptr) {
        const std::int64_t nFrameBytes = m_nOutBits / 8 * m_nOutChannels;
        m_pFileOut->Write(p, (nEnd - nFirst) * nFrameBytes, nFirst * nFrameBytes);
    }
}

std::int64_t CEffectStream::GetTotalFrames() const {
    return m_nDataBytes / ((m_nBits * m_nChannels) / 8);
}

CStereoFrame CEffectStream::ReadSourceFrame(std::int64_t nIndex) {
    CStereoFrame frame{0, 0};
    WithSampleFormat(m_nBits, m_nChannels,
                     [&]<class TFormat>(TFormat) { frame = Read<TFormat>(nIndex); });
    return frame;
}

CStereoFrame CEffectStream::ReadSourceFrameAt(double dPosition) {
    CStereoFrame frame{0, 0};
    WithSampleFormat(m_nBits, m_nChannels,
                     [&]<class TFormat>(TFormat) { frame = ReadAt<TFormat>(dPosition); });
    return frame;
}

EEffectResult CEffectStream::OpenForEffect(const CEffectSource& source, const CEffectDest& dest,
                                           int& nChannelMode, std::int64_t nRangeStart,
                                           std::int64_t nRangeFrames) {
    EEffectResult eResult = OpenEffectSource(source);
    if (eResult != EEffectResult::Ok) {
        return eResult;
    }
    if (GetChannels() == 1) {
        nChannelMode = 0;
    }
    if (!BeginEffectOutput(dest, GetBits(), GetChannels(), nRangeStart, nRangeFrames)) {
        Release();
        return EEffectResult::NoMemory;
    }
    return EEffectResult::Ok;
}

bool CEffectStream::BeginEffectOutput(const CEffectDest& dest, int nBits, int nChannels,
                                      std::int64_t nRangeStart, std::int64_t nRangeFrames) {
    FlushOutput();
    m_pDest = dest.pBlock;
    m_pFileOut = dest.pFileOut;
    m_nOutBits = nBits;
    m_nOutChannels = nChannels;
    m_nOutputCounter = 0;
    // Frame n is stored when start <= n * frame bytes < start + frames * frame bytes.
    const __int128 nFrameBytes = nBits / 8 * nChannels;
    m_nRangeFirst = m_nRangeEnd = 0;
    if (nFrameBytes <= 0 || nRangeFrames <= 0) {
        return SetUpOutput();
    }
    auto CeilDiv = [&](__int128 a) {
        return a >= 0 ? (a + nFrameBytes - 1) / nFrameBytes : -((-a) / nFrameBytes);
    };
    __int128 nEnd = static_cast<__int128>(nRangeStart) + nRangeFrames * nFrameBytes;
    m_nRangeFirst = static_cast<std::int64_t>(CeilDiv(nRangeStart));
    m_nRangeEnd = static_cast<std::int64_t>(CeilDiv(nEnd));
    return SetUpOutput();
}

bool CEffectStream::SetUpOutput() {
    m_pPiece.reset();
    if (m_pFileOut != nullptr) {
        m_pPiece.reset(new (std::nothrow) std::uint8_t[kPieceBytes]);
        if (!m_pPiece) {
            return false;
        }
        // Nothing gathered yet: the first frame stored starts a piece.
        m_nOutFirst = m_nOutNext = m_nStoreEnd = m_nRangeFirst;
        m_pStore = m_pPiece.get();
        return true;
    }
    m_pStore = m_pDest;
    m_nOutFirst = m_nOutNext = m_nRangeFirst;
    m_nStoreEnd = m_nRangeEnd;
    return true;
}

void CEffectStream::MoveOutputTo(std::int64_t n) {
    if (m_pFileOut != nullptr) {
        FlushOutput();
        const std::int64_t nFrameBytes = m_nOutBits / 8 * m_nOutChannels;
        m_nOutFirst = n;
        m_nStoreEnd = std::min(m_nRangeEnd, n + kPieceBytes / nFrameBytes);
        // Frame n lands at the piece's start.
        m_pStore = m_pPiece.get() - n * nFrameBytes;
    }
    m_nOutNext = n;
}

void CEffectStream::FlushOutput() {
    if (m_pFileOut != nullptr && m_nOutNext > m_nOutFirst) {
        const std::int64_t nFrameBytes = m_nOutBits / 8 * m_nOutChannels;
        m_pFileOut->Write(m_pPiece.get(), (m_nOutNext - m_nOutFirst) * nFrameBytes,
                          m_nOutFirst * nFrameBytes);
    }
    m_nOutFirst = m_nOutNext;
}

void CEffectStream::WriteEffectFrame(std::int64_t nLeft, std::int64_t nRight) {
    WithSampleFormat(m_nOutBits, m_nOutChannels, [&]<class TFormat>(TFormat) {
        Store<TFormat>(m_nOutputCounter, nLeft, nRight);
    });
    ++m_nOutputCounter;
}

} // namespace mirelo
