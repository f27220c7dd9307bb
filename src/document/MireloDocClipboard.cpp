// The document's side of the clipboard: a byte range as a WAV file of its own, and the sound of
// such a file put into the sound as one change of the history.

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "document/MireloDoc.h"
#include "document/SaveFailure.h"
#include "platform/ByteOrder.h"
#include "platform/Format.h"
#include "platform/FrameReports.h"
#include "res/Strings.h"

namespace mirelo {

namespace {

// Turns a byte range of the sound into a complete WAV image in memory, and puts such an image back
// in place of a range. A copy checks the range, makes sure the block really holds those bytes,
// then writes header and samples. A paste sends the foreign bytes through the reader used for
// files on disk, compares formats, and builds the new sound in a separate buffer. The document's
// sound is replaced only after every refusal is behind it, and the change is then recorded in the
// history.
constexpr std::size_t kHeaderBytes = 44;

void PutId(std::uint8_t* p, const char* pszId) {
    std::memcpy(p, pszId, 4);
}

// "22050 Hz、16 ビット、ステレオ"
std::string DescribeFormat(const PCMWAVEFORMAT& format) {
    return FormatMessage(LoadString(IDS_CLIP_FORMAT),
                         {std::to_string(format.nSamplesPerSec),
                          std::to_string(format.wBitsPerSample),
                          LoadString(format.nChannels == 1 ? IDS_CLIP_MONO : IDS_CLIP_STEREO)});
}

// Several results share the general "unreadable" text; only those listed first have a message of
// their own.
unsigned MessageFor(EWaveRead eResult) {
    switch (eResult) {
    case EWaveRead::Truncated:
        return IDS_CLIP_TRUNCATED;
    case EWaveRead::Empty:
        return IDS_CLIP_EMPTY;
    case EWaveRead::NoMemory:
        return IDS_CLIP_NO_MEMORY;
    case EWaveRead::Ok:
    case EWaveRead::CannotOpen:
    case EWaveRead::NotWave:
    case EWaveRead::Unsupported:
    case EWaveRead::NotFile:
        break;
    }
    return IDS_CLIP_UNREADABLE;
}

// The bytes as an anonymous file of their own, so that they are read exactly as a file on disk
// is; -1 when the system cannot give one.
int FileOfBytes(const std::vector<std::uint8_t>& aBytes) {
    int fd = memfd_create("mirelo-clipboard", MFD_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    std::size_t iDone = 0;
    // A write may take only part of the bytes, so the loop continues from iDone; an interrupted
    // one is simply repeated.
    while (iDone < aBytes.size()) {
        ssize_t n = write(fd, aBytes.data() + iDone, aBytes.size() - iDone);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // PasteWave chooses its message by errno, so the value is kept across close(), which
            // may change it. A write of 0 bytes sets no errno and counts as a full device, which
            // also ends the loop.
            const int nError = n < 0 ? errno : ENOSPC;
            close(fd);
            errno = nError;
            return -1;
        }
        iDone += static_cast<std::size_t>(n);
    }
    return fd;
}

} // namespace

void CMireloDoc::ShowClipboardFailure(unsigned uStringID) {
    GetMessageBox().Show(LoadString(uStringID), CMessageBox::EIcon::Exclamation);
}

bool CMireloDoc::CopyAsWave(std::uint32_t dwStart, std::uint32_t dwLength,
                            std::vector<std::uint8_t>& aBytes) {
    const std::uint32_t dwSize = m_wave.GetDataSize();
    // The start is tested first, so that dwSize - dwStart cannot wrap. An empty range fails
    // without a message.
    if (dwStart > dwSize || dwLength > dwSize - dwStart || dwLength == 0) {
        return false;
    }
    if (!FitsWaveFile(dwLength, 0)) {
        GetMessageBox().Show(LoadString(IDS_CLIP_COPY_TOO_LARGE), CMessageBox::EIcon::Exclamation);
        return false;
    }
    // The block may not yet hold bytes still unread from the loaded file; they must be there
    // before they are copied.
    if (!ReadForEdit(dwStart, dwLength)) {
        return false;
    }
    PCMWAVEFORMAT format = m_wave.GetFormat();
    // Both fields are derived anew, since the file the sound came from may have stated them
    // wrongly.
    format.nBlockAlign = static_cast<std::uint16_t>(format.nChannels * (format.wBitsPerSample / 8));
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    // RIFF chunks are padded to an even length. For 5 data bytes the buffer has 44 + 5 + 1 = 50
    // bytes, the RIFF size is 42, and the data size stays 5 because it leaves the pad out.
    const std::size_t iPad = dwLength & 1u;
    aBytes.assign(kHeaderBytes + dwLength + iPad, 0);
    std::uint8_t* p = aBytes.data();
    PutId(p, "RIFF");
    WriteLe32(p + 4, static_cast<std::uint32_t>(36u + dwLength + iPad));
    PutId(p + 8, "WAVE");
    PutId(p + 12, "fmt ");
    WriteLe32(p + 16, 16);
    format.ToBytes(p + 20);
    PutId(p + 36, "data");
    WriteLe32(p + 40, dwLength);
    const std::uint8_t* pData = m_wave.Lock();
    std::memcpy(p + kHeaderBytes, pData + dwStart, dwLength);
    m_wave.Unlock();
    return true;
}

bool CMireloDoc::PasteWave(const std::vector<std::uint8_t>& aBytes, std::uint32_t dwStart,
                           std::uint32_t dwLength) {
    const std::uint32_t dwSize = m_wave.GetDataSize();
    // A dwLength of 0 is allowed and makes the paste a pure insertion at dwStart.
    if (dwStart > dwSize || dwLength > dwSize - dwStart || !HasData()) {
        return false;
    }
    if (IsDeviceOpen()) {
        GetMessageBox().Show(LoadString(IDS_CLIP_PASTE_BUSY), CMessageBox::EIcon::Exclamation);
        return false;
    }
    CWaveBuffer clip;
    EWaveRead eRead = EWaveRead::CannotOpen;
    if (int fd = FileOfBytes(aBytes); fd >= 0) {
        // Opening the /proc path starts reading at offset 0, although fd itself stands at the end
        // after the writes. fd must stay open until the read is done, as the file has no other
        // name.
        eRead = ReadSoundInto("/proc/self/fd/" + std::to_string(fd), clip);
        close(fd);
    } else if (errno == ENOMEM || errno == ENOSPC) {
        eRead = EWaveRead::NoMemory;
    }
    if (eRead != EWaveRead::Ok) {
        GetMessageBox().Show(LoadString(MessageFor(eRead)), CMessageBox::EIcon::Exclamation);
        return false;
    }
    const PCMWAVEFORMAT& mine = m_wave.GetFormat();
    const PCMWAVEFORMAT& theirs = clip.GetFormat();
    // Samples are never converted: rate, channels and width must all match.
    if (theirs.nSamplesPerSec != mine.nSamplesPerSec || theirs.nChannels != mine.nChannels ||
        theirs.wBitsPerSample != mine.wBitsPerSample) {
        GetMessageBox().Show(FormatMessage(LoadString(IDS_CLIP_FORMAT_DIFFERS),
                                           {DescribeFormat(theirs), DescribeFormat(mine)}),
                             CMessageBox::EIcon::Exclamation);
        return false;
    }
    // The reader accepts only 8 or 16 bits and 1 or 2 channels, and the formats are equal here, so
    // this is 1, 2 or 4 and the divisions below cannot be by zero.
    const unsigned uFrameBytes = (mine.wBitsPerSample / 8u) * mine.nChannels;
    // A file's data may end in part of a frame; only whole frames go into the sound.
    const std::uint32_t dwInserted = clip.GetDataSize() / uFrameBytes * uFrameBytes;
    // Summed in 64 bits, as the result may pass the 32-bit range; it is narrowed only after
    // FitsWaveFile accepts it.
    const std::uint64_t ullNewSize = std::uint64_t{dwSize} - dwLength + dwInserted;
    if (dwInserted == 0) {
        GetMessageBox().Show(LoadString(IDS_CLIP_EMPTY), CMessageBox::EIcon::Exclamation);
        return false;
    }
    // The document's other chunks count towards the limit because they stay with the sound; the
    // clip's are not kept.
    if (!FitsWaveFile(ullNewSize, m_wave.GetChunks().GetByteCount())) {
        GetMessageBox().Show(LoadString(IDS_CLIP_PASTE_TOO_LARGE) + "\n" +
                                 LoadString(IDS_SAVE_REASON_TOO_LARGE),
                             CMessageBox::EIcon::Exclamation);
        return false;
    }
    // Both sides of the replaced range are copied below, so the whole sound must be in the block.
    // This comes after the checks so that a refused paste takes no snapshot.
    if (!ReadForEdit(0, dwSize) || !SnapshotForUndo()) {
        return false;
    }
    const auto dwNewSize = static_cast<std::uint32_t>(ullNewSize);
    CWaveBuffer result;
    if (result.Allocate(dwNewSize) == nullptr || !result.IsValid()) {
        GetMessageBox().Show(LoadString(IDS_CLIP_NO_MEMORY), CMessageBox::EIcon::Exclamation);
        return false;
    }
    std::uint8_t* pTo = result.Lock();
    const std::uint8_t* pOld = m_wave.Lock();
    const std::uint8_t* pClip = clip.Lock();
    // With 1000 bytes, dwStart 400, dwLength 200 and 300 inserted, old bytes 0-399 stay, the clip
    // fills 400-699, and old bytes 600-999 move to 700-1099.
    std::memcpy(pTo, pOld, dwStart);
    std::memcpy(pTo + dwStart, pClip, dwInserted);
    std::memcpy(pTo + dwStart + dwInserted, pOld + dwStart + dwLength, dwSize - dwStart - dwLength);
    clip.Unlock();
    m_wave.Unlock();
    result.Unlock();
    result.MarkData(dwNewSize);
    result.SetFormat(mine);
    // What names a frame of the file follows the sound, as for a delete and then an insert.
    CWaveChunks& chunks = result.GetChunks();
    chunks = std::move(m_wave.GetChunks());
    const std::uint32_t dwFirst = dwStart / uFrameBytes;
    const std::uint32_t dwOldFrames = dwSize / uFrameBytes;
    const std::uint32_t dwReplaced = dwLength / uFrameBytes;
    // The last argument is the frame count after each step. For the sizes above in 16-bit mono,
    // 500 frames become 400 here and 550 after the insert.
    chunks.DeleteFrames(dwFirst, dwReplaced, dwOldFrames - dwReplaced);
    chunks.InsertFrames(dwFirst, dwInserted / uFrameBytes, dwNewSize / uFrameBytes);
    m_wave.AdoptSound(result);
    CChange change;
    change.eKind = EChange::Paste;
    // The history gets bytes, not the frames counted above, and dwCount is the length replaced,
    // not the length inserted.
    change.dwFirst = dwStart;
    change.dwCount = dwLength;
    EndChange(change);
    m_frame.ShowDataSize(m_wave.GetDataSize());
    SetModifiedFlag(true);
    UpdateAllViews(nullptr);
    return true;
}

} // namespace mirelo
