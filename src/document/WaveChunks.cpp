/*
 * Keeps a WAV file's other chunks as raw bytes in two runs, those before the data chunk and those
 * after it, and adjusts the frame positions inside them when the sound is cut or extended. Small
 * walkers step through the bytes and hand chunk bodies, cue points or list entries to callbacks.
 * DeleteFrames and InsertFrames both go through MoveFrames and differ only in the two rules they
 * pass, one for region lengths and one for positions. Fields are rewritten in place, so no chunk
 * changes its size or its order.
 */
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
template <class TBytes, class TFn> void WalkChunks(TBytes* p, std::size_t iBytes, TFn fn) {
    std::size_t iPos = 0;
    // iPos never exceeds iBytes at this point, so the unsigned subtraction cannot wrap.
    while (iBytes - iPos >= 8) {
        std::uint32_t dwId = ReadLe32(p + iPos);
        std::uint32_t dwSize = ReadLe32(p + iPos + 4);
        // The size comes from the file and is compared with the room left, not added to iPos
        // first: with 20 bytes left a size of 12 fits and 13 ends the walk.
        if (dwSize > iBytes - iPos - 8) {
            return;
        }
        fn(dwId, dwSize, p + iPos + 8);
        // Chunks start at even offsets, so an odd body is followed by a pad byte: a size of 5
        // advances by 14.
        iPos += 8 + static_cast<std::size_t>(dwSize) + (dwSize & 1u);
        // A last chunk of odd size may lack its pad byte. It has been handed to fn already, but
        // iPos is now one past the end and the loop's subtraction would wrap.
        if (iPos > iBytes) {
            return;
        }
    }
}

// Calls fn(id, size, body) for each chunk inside each LIST/adtl.
template <class TBytes, class TFn> void WalkAdtl(TBytes* p, std::size_t iBytes, TFn fn) {
    WalkChunks(p, iBytes, [&](std::uint32_t dwId, std::uint32_t dwSize, TBytes* pBody) {
        // The list type takes the first 4 bytes of the body, so the size is tested before it is
        // read and the entries start after it.
        if (dwId == kList && dwSize >= 4 && ReadLe32(pBody) == kAdtl) {
            WalkChunks(pBody + 4, dwSize - 4, fn);
        }
    });
}

// The cue points of a cue chunk's body that it holds in full: fn(point's 24 bytes).
template <class TBytes, class TFn> void WalkCuePoints(TBytes* pBody, std::uint32_t dwSize, TFn fn) {
    if (dwSize < 4) {
        return;
    }
    // The stated count is not relied on: a body of 52 bytes holds (52 - 4) / 24 = 2 points, even
    // if it claims 100.
    std::size_t iPoints = std::min<std::size_t>(ReadLe32(pBody), (dwSize - 4) / kCuePointBytes);
    for (std::size_t i = 0; i < iPoints; ++i) {
        fn(pBody + 4 + i * kCuePointBytes);
    }
}

// The sample offset counts for a point that refers to the data chunk, and the position field for
// one that refers to anything else.
std::uint32_t CueFrame(const std::uint8_t* pPoint) {
    return ReadLe32(pPoint + 8) == kData ? ReadLe32(pPoint + 20) : ReadLe32(pPoint + 4);
}

// Where a frame lands once [nFirst, nFirst + nCount) is gone.
std::uint32_t MoveFrame(std::uint32_t dwFrame, std::uint64_t ullFirst, std::uint64_t ullCount) {
    // With 50 frames deleted from 100 on, frame 200 becomes 150, frame 120 inside the gap falls to
    // 100, and frame 99 stays. The sum is taken in 64 bits and so cannot wrap.
    if (dwFrame >= ullFirst + ullCount) {
        return static_cast<std::uint32_t>(dwFrame - ullCount);
    }
    return dwFrame >= ullFirst ? static_cast<std::uint32_t>(ullFirst) : dwFrame;
}

void MoveFieldAt(std::uint8_t* p, std::uint64_t ullFirst, std::uint64_t ullCount) {
    WriteLe32(p, MoveFrame(ReadLe32(p), ullFirst, ullCount));
}

// Where a frame lands once nCount frames are put in at nFirst (the sound stays within 32 bits
// of frames, so a frame of it does too).
void ShiftFieldAt(std::uint8_t* p, std::uint64_t ullFirst, std::uint64_t ullCount) {
    const std::uint64_t ullFrame = ReadLe32(p);
    // A frame exactly at the insertion point moves too: 50 frames put in at 100 send frame 100 to
    // 150 and leave 99 alone.
    if (ullFrame >= ullFirst) {
        WriteLe32(p, static_cast<std::uint32_t>(
                         std::min<std::uint64_t>(ullFrame + ullCount, UINT32_MAX)));
    }
}

// Hands each frame position the chunks hold to move (a cue point's position, and its sample
// offset when it points into the data chunk; a loop's start and end) and sets the fact chunk's
// frame count to dwFrames.
template <class TMove>
void MovePositions(std::uint8_t* p, std::size_t iBytes, std::uint32_t dwFrames, TMove move) {
    WalkChunks(p, iBytes, [&](std::uint32_t dwId, std::uint32_t dwSize, std::uint8_t* pBody) {
        if (dwId == kCue) {
            WalkCuePoints(pBody, dwSize, [&](std::uint8_t* pPoint) {
                move(pPoint + 4);
                if (ReadLe32(pPoint + 8) == kData) {
                    move(pPoint + 20);
                }
            });
        } else if (dwId == kSmpl && dwSize >= kSmplHeaderBytes) {
            // The loop count is capped by what the body holds, as with cue points, so the fields
            // written below lie within the chunk.
            std::size_t iLoops = std::min<std::size_t>(
                ReadLe32(pBody + 28), (dwSize - kSmplHeaderBytes) / kSmplLoopBytes);
            for (std::size_t i = 0; i < iLoops; ++i) {
                std::uint8_t* pLoop = pBody + kSmplHeaderBytes + i * kSmplLoopBytes;
                move(pLoop + 8);
                move(pLoop + 12);
            }
        } else if (dwId == kFact && dwSize >= 4) {
            // This count is overwritten and not moved, so the caller must pass the sound's frame
            // count as it is after the change.
            WriteLe32(pBody, dwFrames);
        }
    });
}

} // namespace

void CWaveChunks::Clear() {
    // Clearing alone would keep the capacity, so the vectors are also asked to give their memory
    // back.
    m_aBefore.clear();
    m_aBefore.shrink_to_fit();
    m_aAfter.clear();
    m_aAfter.shrink_to_fit();
}

// Adds the header and a zeroed body, and returns the body for the caller to fill. The pointer
// holds only until the next Append to the same place or a Clear, since resizing may move the
// bytes.
std::uint8_t* CWaveChunks::Append(EPlace ePlace, std::uint32_t dwCkid, std::uint32_t dwCksize) {
    std::vector<std::uint8_t>& aBytes = ePlace == EPlace::BeforeData ? m_aBefore : m_aAfter;
    std::size_t iAt = aBytes.size();
    aBytes.resize(iAt + 8 + dwCksize + (dwCksize & 1u), 0);
    WriteLe32(aBytes.data() + iAt, dwCkid);
    WriteLe32(aBytes.data() + iAt + 4, dwCksize);
    return aBytes.data() + iAt + 8;
}

const std::vector<std::uint8_t>& CWaveChunks::GetBytes(EPlace ePlace) const {
    return ePlace == EPlace::BeforeData ? m_aBefore : m_aAfter;
}

void CWaveChunks::ForEach(
    const std::function<void(std::uint32_t dwCkid, std::uint32_t dwCksize)>& fn) const {
    for (const std::vector<std::uint8_t>* pBytes : {&m_aBefore, &m_aAfter}) {
        WalkChunks(pBytes->data(), pBytes->size(),
                   [&](std::uint32_t dwId, std::uint32_t dwSize, const std::uint8_t*) {
                       fn(dwId, dwSize);
                   });
    }
}

std::vector<CWaveChunks::CCuePoint> CWaveChunks::GetCuePoints() const {
    std::vector<CCuePoint> aPoints;
    // Labels are collected from both runs before any is matched, because a label may stand on the
    // other side of the data chunk from its cue point.
    std::unordered_map<std::uint32_t, std::string> labels;
    for (const std::vector<std::uint8_t>* pBytes : {&m_aBefore, &m_aAfter}) {
        const std::uint8_t* p = pBytes->data();
        WalkChunks(p, pBytes->size(),
                   [&](std::uint32_t dwId, std::uint32_t dwSize, const std::uint8_t* pBody) {
                       if (dwId == kCue) {
                           WalkCuePoints(pBody, dwSize, [&](const std::uint8_t* pPoint) {
                               aPoints.push_back({ReadLe32(pPoint), CueFrame(pPoint), {}});
                           });
                       }
                   });
        WalkAdtl(p, pBytes->size(),
                 [&](std::uint32_t dwId, std::uint32_t dwSize, const std::uint8_t* pBody) {
                     if (dwId == kLabl && dwSize >= 4) {
                         const char* pText = reinterpret_cast<const char*>(pBody + 4);
                         // The text ends at its first zero byte, or at the end of the body when it
                         // has none.
                         std::size_t iText = std::find(pText, pText + (dwSize - 4), '\0') - pText;
                         // When several labels name the same cue point, emplace keeps the first.
                         labels.emplace(ReadLe32(pBody), std::string(pText, iText));
                     }
                 });
    }
    for (CCuePoint& point : aPoints) {
        auto it = labels.find(point.dwName);
        if (it != labels.end()) {
            point.strLabel = it->second;
        }
    }
    return aPoints;
}

// Takes a snapshot of the cue points, then rewrites region lengths and positions run by run. The
// snapshot is needed because moving the first run may already have changed the cue point that a
// region in the second run refers to.
void CWaveChunks::MoveFrames(
    std::uint32_t dwFrames,
    const std::function<std::uint64_t(std::uint64_t ullRegion, std::uint64_t ullLength)>& fnLength,
    const std::function<void(std::uint8_t* pField)>& fnField) {
    // A region's length depends on where its cue point stood before the change.
    std::unordered_map<std::uint32_t, std::uint32_t> cueFrames;
    for (const CCuePoint& point : GetCuePoints()) {
        cueFrames.emplace(point.dwName, point.dwFrame);
    }
    for (std::vector<std::uint8_t>* pBytes : {&m_aBefore, &m_aAfter}) {
        std::uint8_t* p = pBytes->data();
        WalkAdtl(p, pBytes->size(),
                 [&](std::uint32_t dwId, std::uint32_t dwSize, std::uint8_t* pBody) {
                     // A region too short to hold a length, or one that names no known cue point,
                     // is left as it is.
                     auto it = dwId == kLtxt && dwSize >= 8 ? cueFrames.find(ReadLe32(pBody))
                                                            : cueFrames.end();
                     if (it == cueFrames.end()) {
                         return;
                     }
                     const std::uint64_t ullLength = ReadLe32(pBody + 4);
                     const std::uint64_t ullNew = fnLength(it->second, ullLength);
                     if (ullNew != ullLength) {
                         WriteLe32(pBody + 4, static_cast<std::uint32_t>(ullNew));
                     }
                 });
        MovePositions(p, pBytes->size(), dwFrames, fnField);
    }
}

void CWaveChunks::DeleteFrames(std::uint32_t dwFirst, std::uint32_t dwCount,
                               std::uint32_t dwFrames) {
    const std::uint64_t ullStart = dwFirst;
    const std::uint64_t ullEnd = ullStart + dwCount;
    MoveFrames(
        dwFrames,
        [&](std::uint64_t ullRegion, std::uint64_t ullLength) {
            // Only the overlap with the deleted range is taken off: a region of 50 frames at 80
            // covers 80 to 129, and deleting 100 to 149 removes 30 of them and leaves 20.
            std::uint64_t ullLow = std::max(ullRegion, ullStart);
            std::uint64_t ullHigh = std::min(ullRegion + ullLength, ullEnd);
            return ullHigh > ullLow ? ullLength - (ullHigh - ullLow) : ullLength;
        },
        [&](std::uint8_t* pField) { MoveFieldAt(pField, ullStart, dwCount); });
}

void CWaveChunks::InsertFrames(std::uint32_t dwFirst, std::uint32_t dwCount,
                               std::uint32_t dwFrames) {
    const std::uint64_t ullAt = dwFirst;
    MoveFrames(
        dwFrames,
        [&](std::uint64_t ullRegion, std::uint64_t ullLength) {
            // A region grows only when the frames land strictly inside it. One of 50 frames at 80
            // becomes 60 when 10 are put in at 100. Put in at 80 they move the whole region, and
            // at 130 they come after it, so its length stays 50 in both cases.
            return ullRegion < ullAt && ullAt < ullRegion + ullLength
                       ? std::min<std::uint64_t>(ullLength + dwCount, UINT32_MAX)
                       : ullLength;
        },
        [&](std::uint8_t* pField) { ShiftFieldAt(pField, ullAt, dwCount); });
}

} // namespace mirelo
