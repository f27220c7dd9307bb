#include "document/WaveChunks.h"

#include <algorithm>
#include <unordered_map>

#include "platform/ByteOrder.h"
#include "platform/RiffFile.h"

namespace mirelo {

namespace {

const std::uint32_t kCue = MakeFourCC('c', 'u', 'e', ' ');
const std::uint32_t kList = MakeFourCC('L', 'I', 'S', 'T');
const std::uint32_t kAdtl = MakeFourCC('a', 'd', 't', 'l');
const std::uint32_t kLabl = MakeFourCC('l', 'a', 'b', 'l');
const std::uint32_t kLtxt = MakeFourCC('l', 't', 'x', 't');
const std::uint32_t kSmpl = MakeFourCC('s', 'm', 'p', 'l');
const std::uint32_t kFact = MakeFourCC('f', 'a', 'c', 't');
const std::uint32_t kData = MakeFourCC('d', 'a', 't', 'a');

constexpr std::size_t kCuePointBytes = 24;
constexpr std::size_t kSmplHeaderBytes = 36;
constexpr std::size_t kSmplLoopBytes = 24;

// Calls fn(id, size, body) for each chunk of bytes laid out as a file lays them out, stopping
// where a chunk would not fit: the blocks are built whole, but a LIST's body is the file's.
template <class TBytes, class TFn> void WalkChunks(TBytes* p, std::size_t nBytes, TFn fn) {
    std::size_t nPos = 0;
    while (nBytes - nPos >= 8) {
        std::uint32_t id = ReadLe32(p + nPos);
        std::uint32_t size = ReadLe32(p + nPos + 4);
        if (size > nBytes - nPos - 8) {
            return;
        }
        fn(id, size, p + nPos + 8);
        nPos += 8 + static_cast<std::size_t>(size) + (size & 1u);
        if (nPos > nBytes) {
            return;
        }
    }
}

// Calls fn(id, size, body) for each chunk inside each LIST/adtl.
template <class TBytes, class TFn> void WalkAdtl(TBytes* p, std::size_t nBytes, TFn fn) {
    WalkChunks(p, nBytes, [&](std::uint32_t id, std::uint32_t size, TBytes* pBody) {
        if (id == kList && size >= 4 && ReadLe32(pBody) == kAdtl) {
            WalkChunks(pBody + 4, size - 4, fn);
        }
    });
}

// The cue points of a cue chunk's body that it holds in full: fn(point's 24 bytes).
template <class TBytes, class TFn> void WalkCuePoints(TBytes* pBody, std::uint32_t size, TFn fn) {
    if (size < 4) {
        return;
    }
    std::size_t nPoints = std::min<std::size_t>(ReadLe32(pBody), (size - 4) / kCuePointBytes);
    for (std::size_t i = 0; i < nPoints; ++i) {
        fn(pBody + 4 + i * kCuePointBytes);
    }
}

std::uint32_t CueFrame(const std::uint8_t* pPoint) {
    return ReadLe32(pPoint + 8) == kData ? ReadLe32(pPoint + 20) : ReadLe32(pPoint + 4);
}

// Where a frame lands once [nFirst, nFirst + nCount) is gone.
std::uint32_t MoveFrame(std::uint32_t dwFrame, std::uint64_t nFirst, std::uint64_t nCount) {
    if (dwFrame >= nFirst + nCount) {
        return static_cast<std::uint32_t>(dwFrame - nCount);
    }
    return dwFrame >= nFirst ? static_cast<std::uint32_t>(nFirst) : dwFrame;
}

void MoveFieldAt(std::uint8_t* p, std::uint64_t nFirst, std::uint64_t nCount) {
    WriteLe32(p, MoveFrame(ReadLe32(p), nFirst, nCount));
}

// Where a frame lands once nCount frames are put in at nFirst (the sound stays within 32 bits
// of frames, so a frame of it does too).
void ShiftFieldAt(std::uint8_t* p, std::uint64_t nFirst, std::uint64_t nCount) {
    const std::uint64_t nFrame = ReadLe32(p);
    if (nFrame >= nFirst) {
        WriteLe32(p,
                  static_cast<std::uint32_t>(std::min<std::uint64_t>(nFrame + nCount, UINT32_MAX)));
    }
}

// Hands each frame position the chunks hold to move (a cue point's position, and its sample
// offset when it points into the data chunk; a loop's start and end) and sets the fact chunk's
// frame count to nFrames.
template <class TMove>
void MovePositions(std::uint8_t* p, std::size_t nBytes, std::uint32_t nFrames, TMove move) {
    WalkChunks(p, nBytes, [&](std::uint32_t id, std::uint32_t size, std::uint8_t* pBody) {
        if (id == kCue) {
            WalkCuePoints(pBody, size, [&](std::uint8_t* pPoint) {
                move(pPoint + 4);
                if (ReadLe32(pPoint + 8) == kData) {
                    move(pPoint + 20);
                }
            });
        } else if (id == kSmpl && size >= kSmplHeaderBytes) {
            std::size_t nLoops = std::min<std::size_t>(ReadLe32(pBody + 28),
                                                       (size - kSmplHeaderBytes) / kSmplLoopBytes);
            for (std::size_t i = 0; i < nLoops; ++i) {
                std::uint8_t* pLoop = pBody + kSmplHeaderBytes + i * kSmplLoopBytes;
                move(pLoop + 8);
                move(pLoop + 12);
            }
        } else if (id == kFact && size >= 4) {
            WriteLe32(pBody, nFrames);
        }
    });
}

} // namespace

void CWaveChunks::Clear() {
    m_before.clear();
    m_before.shrink_to_fit();
    m_after.clear();
    m_after.shrink_to_fit();
}

std::uint8_t* CWaveChunks::Append(EPlace ePlace, std::uint32_t ckid, std::uint32_t cksize) {
    std::vector<std::uint8_t>& bytes = ePlace == EPlace::BeforeData ? m_before : m_after;
    std::size_t nAt = bytes.size();
    bytes.resize(nAt + 8 + cksize + (cksize & 1u), 0);
    WriteLe32(bytes.data() + nAt, ckid);
    WriteLe32(bytes.data() + nAt + 4, cksize);
    return bytes.data() + nAt + 8;
}

const std::vector<std::uint8_t>& CWaveChunks::GetBytes(EPlace ePlace) const {
    return ePlace == EPlace::BeforeData ? m_before : m_after;
}

void CWaveChunks::ForEach(
    const std::function<void(std::uint32_t ckid, std::uint32_t cksize)>& fn) const {
    for (const std::vector<std::uint8_t>* pBytes : {&m_before, &m_after}) {
        WalkChunks(
            pBytes->data(), pBytes->size(),
            [&](std::uint32_t id, std::uint32_t size, const std::uint8_t*) { fn(id, size); });
    }
}

std::vector<CWaveChunks::CCuePoint> CWaveChunks::GetCuePoints() const {
    std::vector<CCuePoint> points;
    std::unordered_map<std::uint32_t, std::string> labels;
    for (const std::vector<std::uint8_t>* pBytes : {&m_before, &m_after}) {
        const std::uint8_t* p = pBytes->data();
        WalkChunks(p, pBytes->size(),
                   [&](std::uint32_t id, std::uint32_t size, const std::uint8_t* pBody) {
                       if (id == kCue) {
                           WalkCuePoints(pBody, size, [&](const std::uint8_t* pPoint) {
                               points.push_back({ReadLe32(pPoint), CueFrame(pPoint), {}});
                           });
                       }
                   });
        WalkAdtl(p, pBytes->size(),
                 [&](std::uint32_t id, std::uint32_t size, const std::uint8_t* pBody) {
                     if (id == kLabl && size >= 4) {
                         const char* pText = reinterpret_cast<const char*>(pBody + 4);
                         std::size_t nText = std::find(pText, pText + (size - 4), '\0') - pText;
                         labels.emplace(ReadLe32(pBody), std::string(pText, nText));
                     }
                 });
    }
    for (CCuePoint& point : points) {
        auto it = labels.find(point.dwName);
        if (it != labels.end()) {
            point.strLabel = it->second;
        }
    }
    return points;
}

void CWaveChunks::DeleteFrames(std::uint32_t nFirst, std::uint32_t nCount, std::uint32_t nFrames) {
    const std::uint64_t nStart = nFirst;
    const std::uint64_t nEnd = nStart + nCount;
    // A region's length depends on where its cue point stood before the delete.
    std::unordered_map<std::uint32_t, std::uint32_t> cueFrames;
    for (const CCuePoint& point : GetCuePoints()) {
        cueFrames.emplace(point.dwName, point.dwFrame);
    }
    for (std::vector<std::uint8_t>* pBytes : {&m_before, &m_after}) {
        std::uint8_t* p = pBytes->data();
        WalkAdtl(p, pBytes->size(), [&](std::uint32_t id, std::uint32_t size, std::uint8_t* pBody) {
            auto it = id == kLtxt && size >= 8 ? cueFrames.find(ReadLe32(pBody)) : cueFrames.end();
            if (it == cueFrames.end()) {
                return;
            }
            std::uint64_t nRegion = it->second;
            std::uint64_t nLength = ReadLe32(pBody + 4);
            std::uint64_t nLow = std::max(nRegion, nStart);
            std::uint64_t nHigh = std::min(nRegion + nLength, nEnd);
            if (nHigh > nLow) {
                WriteLe32(pBody + 4, static_cast<std::uint32_t>(nLength - (nHigh - nLow)));
            }
        });
        MovePositions(p, pBytes->size(), nFrames,
                      [&](std::uint8_t* pField) { MoveFieldAt(pField, nStart, nCount); });
    }
}

void CWaveChunks::InsertFrames(std::uint32_t nFirst, std::uint32_t nCount, std::uint32_t nFrames) {
    const std::uint64_t nAt = nFirst;
    // A region's length depends on where its cue point stood before the insert.
    std::unordered_map<std::uint32_t, std::uint32_t> cueFrames;
    for (const CCuePoint& point : GetCuePoints()) {
        cueFrames.emplace(point.dwName, point.dwFrame);
    }
    for (std::vector<std::uint8_t>* pBytes : {&m_before, &m_after}) {
        std::uint8_t* p = pBytes->data();
        WalkAdtl(p, pBytes->size(), [&](std::uint32_t id, std::uint32_t size, std::uint8_t* pBody) {
            auto it = id == kLtxt && size >= 8 ? cueFrames.find(ReadLe32(pBody)) : cueFrames.end();
            if (it == cueFrames.end()) {
                return;
            }
            const std::uint64_t nRegion = it->second;
            const std::uint64_t nLength = ReadLe32(pBody + 4);
            if (nRegion < nAt && nAt < nRegion + nLength) {
                WriteLe32(pBody + 4, static_cast<std::uint32_t>(
                                         std::min<std::uint64_t>(nLength + nCount, UINT32_MAX)));
            }
        });
        MovePositions(p, pBytes->size(), nFrames,
                      [&](std::uint8_t* pField) { ShiftFieldAt(pField, nAt, nCount); });
    }
}

} // namespace mirelo
