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

// Copies n units of N bytes to pDest in the opposite order.
template <std::size_t N>
void ReverseCopyUnits(const std::uint8_t* pSource, std::uint32_t n, std::uint8_t* pDest) {
    using Unit = std::array<std::uint8_t, N>;
    const auto* p = reinterpret_cast<const Unit*>(pSource);
    std::reverse_copy(p, p + n, reinterpret_cast<Unit*>(pDest));
}

} // namespace

void CMireloDoc::Reverse8Mono(std::uint8_t* pFirst, std::uint32_t nFrames) {
    ReverseUnits<1>(pFirst, nFrames);
}

void CMireloDoc::Reverse16Mono(std::uint8_t* pFirst, std::uint32_t nFrames) {
    ReverseUnits<2>(pFirst, nFrames);
}

void CMireloDoc::Reverse8Stereo(std::uint8_t* pFirst, std::uint32_t nFrames) {
    ReverseUnits<2>(pFirst, nFrames);
}

void CMireloDoc::Reverse16Stereo(std::uint8_t* pFirst, std::uint32_t nFrames) {
    ReverseUnits<4>(pFirst, nFrames);
}

void CMireloDoc::DoReverse(std::uint32_t dwStart, std::uint32_t dwLength) {
    std::uint32_t dwFirst = 0;
    std::uint32_t nFrames = 0;
    if (!DeriveRange(dwStart, dwLength, dwFirst, nFrames)) {
        return;
    }
    const unsigned nChannels = m_wave.GetChannels();
    const unsigned nBits = m_wave.GetBitsPerSample();
    const std::uint32_t dwBytes = nFrames * (nBits / 8) * nChannels;
    CChange change;
    change.eKind = EChange::Reverse;
    change.dwFirst = dwFirst;
    change.dwCount = nFrames;
    // Without Undo a range not read yet is read straight into its reversed place: each byte is
    // read once and written once (for the formats whose frames ReverseFrames reverses).
    const bool bReversible = (nChannels == 1 || nChannels == 2) && (nBits == 8 || nBits == 16);
    if (m_bWithoutUndo && bReversible && RangeIsUnread(dwFirst, dwBytes)) {
        if (!ReadReversed(dwFirst, nFrames)) {
            return;
        }
    } else {
        if (!ReadForEdit(dwFirst, dwBytes) || !SnapshotForUndo()) {
            return;
        }
        ApplyChange(change, {});
    }
    EndChange(change);
    SetModifiedFlag(true);
    UpdateAllViews(nullptr);
}

void CMireloDoc::ReverseCopyFrames(const std::uint8_t* pSource, std::uint32_t nFrames,
                                   std::uint8_t* pDest) {
    switch ((m_wave.GetBitsPerSample() / 8) * m_wave.GetChannels()) {
    case 1:
        ReverseCopyUnits<1>(pSource, nFrames, pDest);
        break;
    case 2:
        ReverseCopyUnits<2>(pSource, nFrames, pDest);
        break;
    case 4:
        ReverseCopyUnits<4>(pSource, nFrames, pDest);
        break;
    default:
        break;
    }
}

void CMireloDoc::ReverseFrames(std::uint8_t* p, std::uint32_t nFrames) {
    unsigned nChannels = m_wave.GetChannels();
    unsigned nBits = m_wave.GetBitsPerSample();
    if (nChannels == 1 && nBits == 8) {
        Reverse8Mono(p, nFrames);
    } else if (nChannels == 1 && nBits == 16) {
        Reverse16Mono(p, nFrames);
    } else if (nChannels == 2 && nBits == 8) {
        Reverse8Stereo(p, nFrames);
    } else if (nChannels == 2 && nBits == 16) {
        Reverse16Stereo(p, nFrames);
    }
}

} // namespace mirelo
