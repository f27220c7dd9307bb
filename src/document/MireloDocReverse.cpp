// The reverse command: the range's frames in the opposite order, each frame kept whole.

#include "document/MireloDoc.h"

#include <algorithm>
#include <array>

namespace mirelo {

namespace {

// Reverses n units of N bytes in place; with an odd n the middle unit stays.
template <std::size_t N> void ReverseUnits(std::uint8_t* pFirst, std::uint32_t n) {
    using Unit = std::array<std::uint8_t, N>;
    auto* p = reinterpret_cast<Unit*>(pFirst);
    std::reverse(p, p + n);
}

} // namespace

void CMireloDoc::Reverse8Mono(std::uint8_t* pFirst, std::uint32_t dwFrames) {
    ReverseUnits<1>(pFirst, dwFrames);
}

void CMireloDoc::Reverse16Mono(std::uint8_t* pFirst, std::uint32_t dwFrames) {
    ReverseUnits<2>(pFirst, dwFrames);
}

void CMireloDoc::Reverse8Stereo(std::uint8_t* pFirst, std::uint32_t dwFrames) {
    ReverseUnits<2>(pFirst, dwFrames);
}

void CMireloDoc::Reverse16Stereo(std::uint8_t* pFirst, std::uint32_t dwFrames) {
    ReverseUnits<4>(pFirst, dwFrames);
}

void CMireloDoc::DoReverse(std::uint32_t dwStart, std::uint32_t dwLength) {
    std::uint32_t dwFirst = 0;
    std::uint32_t dwFrames = 0;
    if (!DeriveRange(dwStart, dwLength, dwFirst, dwFrames)) {
        return;
    }
    const std::uint32_t dwBytes = dwFrames * (m_wave.GetBitsPerSample() / 8) * m_wave.GetChannels();
    CChange change;
    change.eKind = EChange::Reverse;
    change.dwFirst = dwFirst;
    change.dwCount = dwFrames;
    // A range the block does not hold yet is reversed by the save, as it writes.
    if (RangeIsUnread(dwFirst, dwBytes) && !m_streamedChange) {
        KeepStreamedChange(change, dwBytes);
        return;
    }
    if (!ReadForEdit(dwFirst, dwBytes) || !SnapshotForUndo()) {
        return;
    }
    ApplyChange(change, {});
    EndChange(change);
    SetModifiedFlag(true);
    UpdateAllViews(nullptr);
}

void CMireloDoc::ReverseFrames(std::uint8_t* p, std::uint32_t dwFrames) {
    unsigned nChannels = m_wave.GetChannels();
    unsigned uBits = m_wave.GetBitsPerSample();
    if (nChannels == 1 && uBits == 8) {
        Reverse8Mono(p, dwFrames);
    } else if (nChannels == 1 && uBits == 16) {
        Reverse16Mono(p, dwFrames);
    } else if (nChannels == 2 && uBits == 8) {
        Reverse8Stereo(p, dwFrames);
    } else if (nChannels == 2 && uBits == 16) {
        Reverse16Stereo(p, dwFrames);
    }
}

} // namespace mirelo
