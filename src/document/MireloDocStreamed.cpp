// The edit mirelo-cli's save writes itself: an effect or reverse over a range the block never
// held, written into the save's file from the routine's pieces (or the loaded file's pieces
// reversed) as they are made, so that no block of the sound's size is filled.

#include "document/MireloDoc.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <vector>

#include "effects/EffectDest.h"
#include "effects/EffectTable.h"
#include "platform/FileIo.h"
#include "platform/Format.h"
#include "platform/RiffFile.h"
#include "res/Strings.h"

namespace mirelo {

namespace {

// The bytes of the loaded file a reverse reads, reverses and writes at a time.
constexpr std::uint64_t kReversePiece = std::uint64_t{1} << 20;

} // namespace

void CMireloDoc::KeepStreamedChange(const CChange& change, std::uint32_t dwBytes) {
    m_streamedChange = change;
    m_dwReadFirst = change.dwFirst;
    m_dwReadBytes = dwBytes;
    EndChange(change);
    SetModifiedFlag(true);
    UpdateAllViews(nullptr);
}

int CMireloDoc::WriteStreamedChange(int fd, std::uint64_t ullOffset) {
    const CChange& change = *m_streamedChange;
    const std::uint64_t ullFrameBytes = (m_wave.GetBitsPerSample() / 8) * m_wave.GetChannels();
    const std::uint64_t ullBytes = std::uint64_t{change.dwCount} * ullFrameBytes;
    int nError = 0;
    bool bShort = false;
    if (change.eKind == EChange::Reverse) {
        // The last piece of the range first: each one reversed is the next of the output.
        std::vector<std::uint8_t> aPiece;
        try {
            aPiece.resize(std::min(ullBytes, kReversePiece / ullFrameBytes * ullFrameBytes));
        } catch (const std::bad_alloc&) {
            return ENOMEM;
        }
        for (std::uint64_t ullEnd = ullBytes; ullEnd > 0 && nError == 0 && !bShort;) {
            const std::uint64_t n = std::min<std::uint64_t>(aPiece.size(), ullEnd);
            ullEnd -= n;
            if (!ReadAllAt(m_fdUnread, aPiece.data(), n,
                           m_ullUnreadOffset + change.dwFirst + ullEnd)) {
                bShort = true;
                nError = errno != 0 ? errno : EIO;
                break;
            }
            ReverseFrames(aPiece.data(), static_cast<std::uint32_t>(n / ullFrameBytes));
            if (!WriteAll(fd, aPiece.data(), n)) {
                nError = errno != 0 ? errno : EIO;
            }
        }
    } else {
        // Byte b of the block's layout lands at ullOffset + (b - first).
        CEffectFileOut out(fd, static_cast<std::int64_t>(ullOffset) - change.dwFirst);
        const EEffectResult eResult =
            g_aEffects[change.nEffect].pfnApply(CEffectSource::Descriptor(m_fdUnread), out,
                                                change.params, change.dwFirst, change.dwCount);
        bShort = out.IsSourceCutShort();
        nError = eResult == EEffectResult::NoMemory ? ENOMEM
                 : eResult != EEffectResult::Ok     ? EIO
                 : bShort                           ? EIO
                                                    : out.GetError();
    }
    // A loaded file that reads short was most likely cut by another program.
    if (bShort && !UnreadFileIsAsRead()) {
        return kErrorChangedSinceRead;
    }
    return nError;
}

bool CMireloDoc::ApplyStreamedChange() {
    if (!m_streamedChange) {
        return true;
    }
    const CChange change = *m_streamedChange;
    const std::uint32_t dwBytes =
        change.dwCount * (m_wave.GetBitsPerSample() / 8) * m_wave.GetChannels();
    std::uint8_t* p = m_wave.Lock();
    bool bOk = false;
    if (change.eKind == EChange::Reverse) {
        bOk =
            ReadAllAt(m_fdUnread, p + change.dwFirst, dwBytes, m_ullUnreadOffset + change.dwFirst);
        if (bOk) {
            ReverseFrames(p + change.dwFirst, change.dwCount);
        }
    } else {
        bOk = g_aEffects[change.nEffect].pfnApply(CEffectSource::Descriptor(m_fdUnread), p,
                                                  change.params, change.dwFirst,
                                                  change.dwCount) == EEffectResult::Ok;
    }
    m_wave.Unlock();
    if (!bOk) {
        GetMessageBox().Show(FormatMessage(LoadString(IDS_TRUNCATED_DATA), {GetPathName()}),
                             CMessageBox::EIcon::Exclamation);
        return false;
    }
    m_streamedChange.reset();
    return true;
}

} // namespace mirelo
