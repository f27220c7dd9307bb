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
    std::int64_t llDataBytes = 0;
    std::int64_t llDataOffset = 0;
};

// Reads up to llBytes at llOffset; fewer only at the end of the file or on an error.
std::int64_t PreadFully(int fd, std::uint8_t* p, std::int64_t llBytes, std::int64_t llOffset) {
    std::int64_t llDone = 0;
    while (llDone < llBytes) {
        ssize_t n = pread(fd, p + llDone, static_cast<std::size_t>(llBytes - llDone),
                          static_cast<off_t>(llOffset + llDone));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        llDone += n;
    }
    return llDone;
}

// The chunk walk from byte 12 to the end of the file, stepping over every chunk and its pad
// byte: a format chunk of 16 bytes or more (a 40-byte extensible record too), and the first
// "data" chunk behind it. The format tag is not examined; the fields read are where both
// records hold them.
EParse ParseHeader(int fd, std::uint64_t ullFileSize, std::uint8_t* pBuffer, CHeader& header) {
    if (std::memcmp(pBuffer, "RIFF", 4) != 0 || std::memcmp(pBuffer + 8, "WAVE", 4) != 0) {
        return EParse::Refused;
    }
    CRiffWalk walk(fd, 12, ullFileSize, pBuffer, kWalkBytes);
    const std::uint32_t kFmt = MakeFourCC('f', 'm', 't', ' ');
    const std::uint32_t kData = MakeFourCC('d', 'a', 't', 'a');
    std::uint8_t aFormat[16];
    bool bFormat = false;
    CRiffChunk ck;
    while (walk.Next(ck)) {
        if (ck.dwCkid == kFmt) {
            if (ck.dwCksize < sizeof aFormat ||
                !walk.Read(ck.ullDataOffset, aFormat, sizeof aFormat) ||
                ck.dwCksize > ullFileSize - ck.ullDataOffset) {
                return EParse::Refused;
            }
            bFormat = true;
        } else if (ck.dwCkid == kData) {
            if (!bFormat) {
                return EParse::Refused;
            }
            header.llDataBytes = ck.dwCksize;
            header.llDataOffset = static_cast<std::int64_t>(ck.ullDataOffset);
            header.nChannels = static_cast<std::int16_t>(ReadLe16(aFormat + 2));
            header.nRate = static_cast<std::int32_t>(ReadLe32(aFormat + 4));
            header.nBits = static_cast<std::int16_t>(ReadLe16(aFormat + 14));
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
        m_llRangeFirst = m_llRangeEnd = 0;
        m_llOutFirst = m_llOutNext = m_llStoreEnd = 0;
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
    m_llDataBytes = header.llDataBytes;
    m_llDataOffset = header.llDataOffset;
    SeekToWindow(0);
    LoadHalf(0, 0);
    std::memset(m_pBuffer.get() + kWindowBytes, m_nBits == 16 ? 0x00 : 0x80, kWindowBytes);
    m_anHalfRead[1] = 0;
    if ((m_nBits != 8 && m_nBits != 16) || (m_nChannels != 1 && m_nChannels != 2)) {
        Release();
        return EEffectResult::NotWave;
    }
    m_llWindowFrames = kWindowBytes / (m_nBits / 8 * m_nChannels);
    std::int64_t llSoundEnd = std::min<std::int64_t>(st.st_size, m_llDataOffset + m_llDataBytes);
    m_llFileFrames = llSoundEnd > m_llDataOffset
                         ? (llSoundEnd - m_llDataOffset) / (m_nBits / 8 * m_nChannels)
                         : 0;
    m_llSoundEnd = llSoundEnd;
    m_llWindow = 0;
    m_llWindowEnd = m_llWindowFrames;
    return EEffectResult::Ok;
}

EEffectResult CEffectStream::OpenAtFrame(const CEffectStream& other, std::int64_t llFrame) {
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
    m_llDataBytes = other.m_llDataBytes;
    m_llDataOffset = other.m_llDataOffset;
    m_llWindowFrames = other.m_llWindowFrames;
    m_llFileFrames = other.m_llFileFrames;
    m_llSoundEnd = other.m_llSoundEnd;
    m_pDest = other.m_pDest;
    m_pFileOut = other.m_pFileOut;
    m_nOutBits = other.m_nOutBits;
    m_nOutChannels = other.m_nOutChannels;
    m_llRangeFirst = other.m_llRangeFirst;
    m_llRangeEnd = other.m_llRangeEnd;
    if (!SetUpOutput()) {
        Release();
        return EEffectResult::NoMemory;
    }
    MoveToFrame(llFrame);
    return EEffectResult::Ok;
}

void CEffectStream::MoveToFrame(std::int64_t llFrame) {
    FlushOutput();
    // The reader's window is the one of the last frame produced; frame 0 finds window 0.
    m_llWindow = llFrame <= 0 ? 0 : (llFrame - 1) / m_llWindowFrames;
    m_llWindowEnd = (m_llWindow + 1) * m_llWindowFrames;
    m_llOutputCounter = llFrame;
    const std::uint8_t bySilence = m_nBits == 16 ? 0x00 : 0x80;
    int nHalf = static_cast<int>(m_llWindow & 1);
    if (m_llWindow == 0) {
        std::memset(m_pBuffer.get() + kWindowBytes, bySilence, kWindowBytes);
        m_anHalfRead[1] = 0;
    } else {
        SeekToWindow(m_llWindow - 1);
        LoadHalf(1 - nHalf, m_llWindow - 1);
    }
    SeekToWindow(m_llWindow);
    LoadHalf(nHalf, m_llWindow);
}

void CEffectStream::SeekToWindow(std::int64_t llWindow) {
    m_llFilePos = m_llDataOffset + llWindow * kWindowBytes;
}

std::int64_t CEffectStream::ReadOn(std::uint8_t* p, std::int64_t llBytes) {
    // The sound ends with the data chunk: the chunks behind it, and its pad byte, read as the
    // end of the file.
    llBytes = std::clamp<std::int64_t>(m_llDataOffset + m_llDataBytes - m_llFilePos, 0, llBytes);
    std::int64_t llRead = PreadFully(m_fd, p, llBytes, m_llFilePos);
    // Past what the file held at the opening the reads are silence; a file out must not take
    // silence for the frames that were there.
    if (m_pFileOut != nullptr && llRead < llBytes && m_llFilePos + llRead < m_llSoundEnd) {
        m_pFileOut->SourceCutShort();
    }
    m_llFilePos += llRead;
    return llRead;
}

void CEffectStream::LoadHalf(int nHalf, std::int64_t llWindow) {
    std::uint8_t* pHalf = m_pBuffer.get() + nHalf * kWindowBytes;
    const std::uint8_t bySilence = m_nBits == 16 ? 0x00 : 0x80;
    if (llWindow == 0) {
        // The opening read: the half is silent first, so a word cut short by the end of the
        // file keeps the byte that was read.
        std::memset(pHalf, bySilence, kWindowBytes);
        m_anHalfRead[nHalf] = ReadOn(pHalf, kWindowBytes);
        return;
    }
    std::int64_t llRead = ReadOn(pHalf, kWindowBytes);
    m_anHalfRead[nHalf] = llRead;
    std::int64_t llKeep = m_nBits == 16 ? llRead & ~std::int64_t{1} : llRead;
    std::memset(pHalf + llKeep, bySilence, static_cast<std::size_t>(kWindowBytes - llKeep));
}

void CEffectStream::Advance(std::int64_t llIndex) {
    while (llIndex >= m_llWindowEnd) {
        if (m_anHalfRead[0] == 0 && m_anHalfRead[1] == 0) {
            // Past the end of the file both halves are silent and stay so: only the window
            // number moves, so a read far ahead costs nothing.
            std::int64_t llSkip = (llIndex - m_llWindowEnd) / m_llWindowFrames + 1;
            m_llWindow += llSkip;
            m_llWindowEnd += llSkip * m_llWindowFrames;
            return;
        }
        ++m_llWindow;
        LoadHalf(static_cast<int>(m_llWindow & 1), m_llWindow);
        m_llWindowEnd += m_llWindowFrames;
    }
}

std::uint8_t* CEffectStream::ReadFramesToChange(std::int64_t llFirst, std::int64_t llEnd,
                                                std::uint8_t* pScratch) const {
    const std::int64_t llFrameBytes = m_nBits / 8 * m_nChannels;
    std::uint8_t* p = m_pFileOut != nullptr ? pScratch : m_pDest + llFirst * llFrameBytes;
    std::int64_t llLeft = (llEnd - llFirst) * llFrameBytes;
    return PreadFully(m_fd, p, llLeft, m_llDataOffset + llFirst * llFrameBytes) == llLeft ? p
                                                                                          : nullptr;
}

void CEffectStream::PutChangedFrames(const std::uint8_t* p, std::int64_t llFirst,
                                     std::int64_t llEnd) const {
    if (m_pFileOut != nullptr) {
        const std::int64_t llFrameBytes = m_nOutBits / 8 * m_nOutChannels;
        m_pFileOut->Write(p, (llEnd - llFirst) * llFrameBytes, llFirst * llFrameBytes);
    }
}

std::int64_t CEffectStream::GetTotalFrames() const {
    return m_llDataBytes / ((m_nBits * m_nChannels) / 8);
}

CStereoFrame CEffectStream::ReadSourceFrame(std::int64_t llIndex) {
    CStereoFrame frame{0, 0};
    WithSampleFormat(m_nBits, m_nChannels,
                     [&]<class TFormat>(TFormat) { frame = Read<TFormat>(llIndex); });
    return frame;
}

CStereoFrame CEffectStream::ReadSourceFrameAt(double dPosition) {
    CStereoFrame frame{0, 0};
    WithSampleFormat(m_nBits, m_nChannels,
                     [&]<class TFormat>(TFormat) { frame = ReadAt<TFormat>(dPosition); });
    return frame;
}

EEffectResult CEffectStream::OpenForEffect(const CEffectSource& source, const CEffectDest& dest,
                                           int& nChannelMode, std::int64_t llRangeStart,
                                           std::int64_t llRangeFrames) {
    EEffectResult eResult = OpenEffectSource(source);
    if (eResult != EEffectResult::Ok) {
        return eResult;
    }
    if (GetChannels() == 1) {
        nChannelMode = 0;
    }
    if (!BeginEffectOutput(dest, GetBits(), GetChannels(), llRangeStart, llRangeFrames)) {
        Release();
        return EEffectResult::NoMemory;
    }
    return EEffectResult::Ok;
}

bool CEffectStream::BeginEffectOutput(const CEffectDest& dest, int nBits, int nChannels,
                                      std::int64_t llRangeStart, std::int64_t llRangeFrames) {
    FlushOutput();
    m_pDest = dest.pBlock;
    m_pFileOut = dest.pFileOut;
    m_nOutBits = nBits;
    m_nOutChannels = nChannels;
    m_llOutputCounter = 0;
    // Frame n is stored when start <= n * frame bytes < start + frames * frame bytes.
    const __int128 nFrameBytes = nBits / 8 * nChannels;
    m_llRangeFirst = m_llRangeEnd = 0;
    if (nFrameBytes <= 0 || llRangeFrames <= 0) {
        return SetUpOutput();
    }
    auto CeilDiv = [&](__int128 a) {
        return a >= 0 ? (a + nFrameBytes - 1) / nFrameBytes : -((-a) / nFrameBytes);
    };
    __int128 nEnd = static_cast<__int128>(llRangeStart) + llRangeFrames * nFrameBytes;
    m_llRangeFirst = static_cast<std::int64_t>(CeilDiv(llRangeStart));
    m_llRangeEnd = static_cast<std::int64_t>(CeilDiv(nEnd));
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
        m_llOutFirst = m_llOutNext = m_llStoreEnd = m_llRangeFirst;
        m_pStore = m_pPiece.get();
        return true;
    }
    m_pStore = m_pDest;
    m_llOutFirst = m_llOutNext = m_llRangeFirst;
    m_llStoreEnd = m_llRangeEnd;
    return true;
}

void CEffectStream::MoveOutputTo(std::int64_t n) {
    if (m_pFileOut != nullptr) {
        FlushOutput();
        const std::int64_t llFrameBytes = m_nOutBits / 8 * m_nOutChannels;
        m_llOutFirst = n;
        m_llStoreEnd = std::min(m_llRangeEnd, n + kPieceBytes / llFrameBytes);
        // Frame n lands at the piece's start.
        m_pStore = m_pPiece.get() - n * llFrameBytes;
    }
    m_llOutNext = n;
}

void CEffectStream::FlushOutput() {
    if (m_pFileOut != nullptr && m_llOutNext > m_llOutFirst) {
        const std::int64_t llFrameBytes = m_nOutBits / 8 * m_nOutChannels;
        m_pFileOut->Write(m_pPiece.get(), (m_llOutNext - m_llOutFirst) * llFrameBytes,
                          m_llOutFirst * llFrameBytes);
    }
    m_llOutFirst = m_llOutNext;
}

void CEffectStream::WriteEffectFrame(std::int64_t llLeft, std::int64_t llRight) {
    WithSampleFormat(m_nOutBits, m_nOutChannels, [&]<class TFormat>(TFormat) {
        Store<TFormat>(m_llOutputCounter, llLeft, llRight);
    });
    ++m_llOutputCounter;
}

} // namespace mirelo
