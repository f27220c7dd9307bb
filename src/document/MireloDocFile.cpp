// Reading and writing the document's WAV files, and the document's open and save steps.

#include "document/MireloDoc.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <new>
#include <sys/file.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "document/SaveFailure.h"
#include "platform/ByteOrder.h"
#include "platform/FileIdentity.h"
#include "platform/FileIo.h"
#include "platform/Format.h"
#include "platform/FrameReports.h"
#include "platform/RiffFile.h"
#include "platform/RiffWalk.h"
#include "res/Strings.h"

namespace mirelo {

namespace {

const std::uint32_t kWave = MakeFourCC('W', 'A', 'V', 'E');
const std::uint32_t kFmt = MakeFourCC('f', 'm', 't', ' ');
const std::uint32_t kData = MakeFourCC('d', 'a', 't', 'a');

void PutId(std::uint8_t* p, const char* pszId) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(pszId[i]);
    }
}

unsigned MessageFor(EWaveRead eResult) {
    switch (eResult) {
    case EWaveRead::CannotOpen:
        return AFX_IDP_FAILED_TO_OPEN_DOC;
    case EWaveRead::Truncated:
        return IDS_TRUNCATED_DATA;
    case EWaveRead::NoMemory:
        return IDS_NO_MEMORY_TO_READ;
    case EWaveRead::NotFile:
        return IDS_NOT_WAV_FILE;
    case EWaveRead::Empty:
        return IDS_NO_SOUND_IN_FILE;
    case EWaveRead::NotWave:
    case EWaveRead::Unsupported:
    case EWaveRead::Ok:
        break;
    }
    return IDS_UNREADABLE_FORMAT;
}

// The devices and the tools that read what is saved handle rates up to this.
constexpr std::uint32_t kMaxSamplesPerSec = 384000;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// The extensible record: the plain 16 bytes, the extension's size (22), the valid bits per
// sample, the channel mask and the sub-format's identifier.
constexpr std::size_t kExtensibleBytes = 40;
constexpr std::uint16_t kExtensionBytes = 22;
// KSDATAFORMAT_SUBTYPE_PCM, 00000001-0000-0010-8000-00aa00389b71, as a file stores it.
constexpr std::uint8_t kSubtypePcm[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                          0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The extension of an extensible record describes plain PCM samples when its sub-format is PCM
// and its valid bits fill at most the container, the unused low bits of each sample being 0.
bool IsPlainPcmExtension(const std::uint8_t* pRecord, const PCMWAVEFORMAT& format) {
    std::uint16_t wValidBits = ReadLe16(pRecord + 18);
    return ReadLe16(pRecord + 16) >= kExtensionBytes && wValidBits != 0 &&
           wValidBits <= format.wBitsPerSample &&
           std::equal(std::begin(kSubtypePcm), std::end(kSubtypePcm), pRecord + 24);
}

// Reads the body of the format chunk. An extensible record of PCM samples holds the same sound
// as the plain record, so it is taken as that and saved as that.
EWaveRead ReadFormat(CRiffFile& file, const CRiffChunk& fmt, PCMWAVEFORMAT& format) {
    std::uint8_t aRecord[kExtensibleBytes];
    if (fmt.dwCksize < PCMWAVEFORMAT::kFileBytes ||
        file.Read(aRecord, PCMWAVEFORMAT::kFileBytes) < PCMWAVEFORMAT::kFileBytes) {
        return EWaveRead::NotWave;
    }
    format = PCMWAVEFORMAT::FromBytes(aRecord);
    if (format.wFormatTag == kFormatExtensible) {
        std::size_t iRest = kExtensibleBytes - PCMWAVEFORMAT::kFileBytes;
        if (fmt.dwCksize < kExtensibleBytes ||
            file.Read(aRecord + PCMWAVEFORMAT::kFileBytes, iRest) < iRest ||
            !IsPlainPcmExtension(aRecord, format)) {
            return EWaveRead::NotWave;
        }
        format.wFormatTag = kFormatPcm;
    }
    if (format.wFormatTag != kFormatPcm) {
        return EWaveRead::NotWave;
    }
    // The editor, the effects and the devices handle exactly these; a rate of 0 has no time.
    if ((format.wBitsPerSample != 8 && format.wBitsPerSample != 16) ||
        (format.nChannels != 1 && format.nChannels != 2) || format.nSamplesPerSec == 0 ||
        format.nSamplesPerSec > kMaxSamplesPerSec) {
        return EWaveRead::Unsupported;
    }
    return EWaveRead::Ok;
}

EWaveRead OpenForReading(CRiffFile& file, const std::string& strPath) {
    if (!file.Open(strPath, CRiffFile::EMode::Read)) {
        return file.IsNotRegularFile() ? EWaveRead::NotFile : EWaveRead::CannotOpen;
    }
    return EWaveRead::Ok;
}

// What an open in the background reads before it returns: a sound up to this size is read
// whole at once (a few milliseconds from the page cache); of a larger one the start that the
// first screen's detail pane shows (more frames than any screen has pixels), the rest on the
// loader's threads.
constexpr std::uint32_t kReadAtOnce = std::uint32_t{16} << 20;
constexpr std::uint32_t kFirstScreenBytes =
    static_cast<std::uint32_t>(CWaveSummary::kPieceAlignment);

// The chunk headers read at once by a walk.
constexpr std::size_t kWalkBytes = std::size_t{1} << 16;

// Walks the chunks of the RIFF WAVE chunk up to the end of the file (the RIFF size field is not
// trusted: streaming writers leave it wrong): the first "fmt " and the first "data" behind it.
// With pChunks, every other chunk that the file holds in full is kept, in its place; a chunk
// that runs past the end of the file ends the walk and is not kept.
bool WalkWave(CRiffFile& file, const CRiffChunk& riff, CRiffChunk& fmt, CRiffChunk& data,
              CWaveChunks* pChunks) {
    std::vector<std::uint8_t> aBuffer(kWalkBytes);
    const std::uint64_t ullEnd = file.GetReadSize();
    CRiffWalk walk(file.GetDescriptor(), riff.ullDataOffset, ullEnd, aBuffer.data(),
                   aBuffer.size());
    bool bFormat = false;
    bool bData = false;
    CRiffChunk ck;
    while (walk.Next(ck)) {
        if (ck.dwCkid == kFmt || ck.dwCkid == kData) {
            if (!bFormat && ck.dwCkid == kFmt) {
                fmt = ck;
                bFormat = true;
            } else if (bFormat && !bData && ck.dwCkid == kData) {
                data = ck;
                bData = true;
                if (pChunks == nullptr) {
                    break;
                }
            }
            continue;
        }
        if (pChunks == nullptr) {
            continue;
        }
        std::uint64_t ullBody = walk.GetChunkStart() + 8;
        if (ck.dwCksize > ullEnd - ullBody) {
            break;
        }
        auto ePlace = bData ? CWaveChunks::EPlace::AfterData : CWaveChunks::EPlace::BeforeData;
        std::uint8_t* p = pChunks->Append(ePlace, ck.dwCkid, ck.dwCksize);
        // A pad byte the file lacks at its very end stays 0.
        std::size_t iBytes =
            ck.dwCksize + ((ck.dwCksize & 1u) && ullBody + ck.dwCksize < ullEnd ? 1u : 0u);
        if (!walk.Read(ullBody, p, iBytes)) {
            return false;
        }
    }
    return bFormat && bData;
}

// Reads the header of an open WAV file, leaving the file at the start of the sound; with
// pChunks, keeps the other chunks there.
EWaveRead ReadHeader(CRiffFile& file, PCMWAVEFORMAT& format, std::uint32_t& dwDataSize,
                     std::uint64_t* pDataOffset = nullptr, CWaveChunks* pChunks = nullptr) {
    CRiffChunk riff;
    riff.dwFccType = kWave;
    if (!file.Descend(riff, nullptr, CRiffFile::EFind::Riff)) {
        return EWaveRead::NotWave;
    }
    // The checks go first, so that no chunk is kept of a file that is refused.
    CRiffChunk fmt;
    CRiffChunk data;
    bool bFound = WalkWave(file, riff, fmt, data, nullptr);
    if (fmt.dwCkid != kFmt || !file.MoveTo(fmt.ullDataOffset)) {
        return EWaveRead::NotWave;
    }
    EWaveRead eFormat = ReadFormat(file, fmt, format);
    if (eFormat != EWaveRead::Ok) {
        return eFormat;
    }
    if (!bFound) {
        return EWaveRead::NotWave;
    }
    if (data.dwCksize == 0) {
        return EWaveRead::Empty;
    }
    if (data.dwCksize > file.GetReadSize() - data.ullDataOffset) {
        return EWaveRead::Truncated;
    }
    if (pChunks != nullptr) {
        try {
            if (!WalkWave(file, riff, fmt, data, pChunks)) {
                return EWaveRead::CannotOpen;
            }
        } catch (const std::bad_alloc&) {
            return EWaveRead::NoMemory;
        }
    }
    if (!file.MoveTo(data.ullDataOffset)) {
        return EWaveRead::CannotOpen;
    }
    dwDataSize = data.dwCksize;
    if (pDataOffset != nullptr) {
        *pDataOffset = data.ullDataOffset;
    }
    return EWaveRead::Ok;
}

// The format record as a file should hold it: the block alignment and the byte rate follow from
// the channels, the sample width and the rate, whatever a file read before said.
PCMWAVEFORMAT AsWritten(const PCMWAVEFORMAT& held) {
    PCMWAVEFORMAT format = held;
    format.nBlockAlign = static_cast<std::uint16_t>(format.nChannels * (format.wBitsPerSample / 8));
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    return format;
}

} // namespace

int CMireloDoc::GetFileType(const std::string& strPath) {
    std::size_t iCut = strPath.find_last_of("./");
    std::string strExt = (iCut == std::string::npos) ? strPath : strPath.substr(iCut + 1);
    for (char& c : strExt) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return strExt == "wav" ? 1 : 0;
}

bool CMireloDoc::WriteWave(const std::string& strPath) {
    return WriteWaveFile(strPath, true);
}

bool CMireloDoc::WriteWaveFile(const std::string& strPath, bool bDurable) {
    std::uint32_t dwSize = m_wave.GetDataSize();
    const CWaveChunks& chunks = m_wave.GetChunks();
    const std::vector<std::uint8_t>& aBefore = chunks.GetBytes(CWaveChunks::EPlace::BeforeData);
    const std::vector<std::uint8_t>& aAfter = chunks.GetBytes(CWaveChunks::EPlace::AfterData);
    // The RIFF size would wrap and make the file invalid: nothing is written.
    if (!FitsWaveFile(dwSize, chunks.GetByteCount())) {
        m_nLastWriteError = EFBIG;
        return false;
    }
    CRiffFile file;
    if (!file.Open(strPath,
                   bDurable ? CRiffFile::EMode::Create : CRiffFile::EMode::CreateScratch)) {
        m_nLastWriteError = file.GetError();
        return false;
    }
    // A save over the file read must not undo what another process saved there meanwhile.
    CFileIdentity atPath;
    if (bDurable && m_bWithoutUndo && m_readIdentity.llSize >= 0 &&
        (strPath == m_strReadPath ||
         (IdentifyFileAt(strPath, atPath) && atPath.IsSameFile(m_readIdentity)))) {
        file.RequireUnchanged(m_readIdentity);
    }
    const std::uint8_t abyPad[1] = {0};
    const std::size_t iPad = dwSize & 1u;
    std::uint8_t aHeader[36];
    PutId(aHeader, "RIFF");
    WriteLe32(aHeader + 4, static_cast<std::uint32_t>(36u + dwSize + iPad + chunks.GetByteCount()));
    PutId(aHeader + 8, "WAVE");
    PutId(aHeader + 12, "fmt ");
    WriteLe32(aHeader + 16, 16);
    AsWritten(m_wave.GetFormat()).ToBytes(aHeader + 20);
    std::uint8_t aDataHeader[8];
    PutId(aDataHeader, "data");
    WriteLe32(aDataHeader + 4, dwSize);
    bool bOk = file.Write(aHeader, sizeof aHeader) == sizeof aHeader &&
               file.Write(aBefore.data(), aBefore.size()) == aBefore.size() &&
               file.Write(aDataHeader, sizeof aDataHeader) == sizeof aDataHeader;
    if (m_fdUnread >= 0) {
        // The frames not read are the loaded file's still: the kernel copies them, once the
        // file is known to be as it was read; it is checked again once they are copied, as a
        // program that does not lock the file may have rewritten it meanwhile.
        if (!UnreadFileIsAsRead()) {
            m_nLastWriteError = kErrorChangedSinceRead;
            return false;
        }
        std::uint32_t dwEnd = m_dwReadFirst + m_dwReadBytes;
        const std::uint8_t* p = m_wave.Lock();
        // The part read comes from the block, or, when the block never held it, from the edit
        // itself as it runs.
        bOk = bOk && file.CopyFrom(m_fdUnread, m_ullUnreadOffset, m_dwReadFirst) &&
              (m_streamedChange ? file.WriteRegion(m_dwReadBytes,
                                                   [&](int fd, std::uint64_t ullOffset) {
                                                       return WriteStreamedChange(fd, ullOffset);
                                                   })
                                : file.Write(p + m_dwReadFirst, m_dwReadBytes) == m_dwReadBytes) &&
              file.CopyFrom(m_fdUnread, m_ullUnreadOffset + dwEnd, dwSize - dwEnd);
        m_wave.Unlock();
        if (bOk && !UnreadFileIsAsRead()) {
            m_nLastWriteError = kErrorChangedSinceRead;
            return false;
        }
    } else {
        bOk = m_wave.WriteData(file) && bOk;
    }
    bOk = bOk && file.Write(abyPad, iPad) == iPad &&
          file.Write(aAfter.data(), aAfter.size()) == aAfter.size();
    // Everything read of the loaded file is in the new one: its lock goes, or a save over it
    // in place would wait for this very process.
    if (bDurable) {
        ReleaseReadLocks();
    }
    // Close puts the finished file in place; a file left unclosed is discarded, and until then
    // the old file is untouched.
    bOk = bOk && file.Close();
    m_strKeptTemp = file.GetKeptTempPath();
    m_nLastWriteError = bOk ? 0 : file.GetError();
    return bOk;
}

EWaveRead CMireloDoc::ReadWaveFile(const std::string& strPath) {
    CRiffFile file;
    PCMWAVEFORMAT format;
    std::uint32_t dwSize = 0;
    std::uint64_t ullDataOffset = 0;
    CWaveChunks chunks;
    EWaveRead eHeader = OpenForReading(file, strPath);
    if (eHeader == EWaveRead::Ok) {
        eHeader = ReadHeader(file, format, dwSize, &ullDataOffset, &chunks);
    }
    if (eHeader != EWaveRead::Ok) {
        return eHeader;
    }
    // Read into a buffer of its own, so that a failure leaves the current sound as it is.
    CWaveBuffer incoming;
    if (incoming.Allocate(dwSize) == nullptr || !incoming.IsValid()) {
        return EWaveRead::NoMemory;
    }
    // Only the header is read when each edit can read its range from the file later; the
    // block's pages stay untouched until then.
    int nUnreadFd = -1;
    if (m_bReadOnlyEdited && m_bWithoutUndo) {
        nUnreadFd = file.DuplicateDescriptor();
        if (nUnreadFd >= 0 &&
            !ReadsAsLoaded(nUnreadFd, static_cast<std::int64_t>(ullDataOffset), format, dwSize)) {
            close(nUnreadFd);
            nUnreadFd = -1;
        }
    }
    CFileIdentity unreadIdentity;
    if (nUnreadFd >= 0 && !IdentifyOpenFile(nUnreadFd, unreadIdentity)) {
        close(nUnreadFd);
        nUnreadFd = -1;
    }
    int nLoadFd = -1;
    if (nUnreadFd >= 0) {
        incoming.MarkData(dwSize);
    } else if (m_bOpenInBackground && dwSize > kReadAtOnce) {
        // The start now, for the first screen; the rest on the loader's threads, through a
        // descriptor of its own that keeps the read's lock.
        if (!incoming.ReadData(file, kFirstScreenBytes)) {
            return EWaveRead::Truncated;
        }
        nLoadFd = file.DuplicateDescriptor();
        if (nLoadFd < 0) {
            std::uint8_t* p = incoming.Lock();
            const bool bRest =
                ReadAllAt(file.GetDescriptor(), p + kFirstScreenBytes, dwSize - kFirstScreenBytes,
                          ullDataOffset + kFirstScreenBytes);
            incoming.Unlock();
            if (!bRest) {
                return EWaveRead::Truncated;
            }
        }
        incoming.MarkData(dwSize);
    } else if (!incoming.ReadData(file, dwSize)) {
        return EWaveRead::Truncated;
    }
    // Identified while the read's lock still holds off our own writers.
    CFileIdentity readIdentity;
    if (m_bWithoutUndo && !IdentifyOpenFile(file.GetDescriptor(), readIdentity)) {
        readIdentity = {};
    }
    incoming.SetFormat(format);
    incoming.GetChunks() = std::move(chunks);
    if (nLoadFd >= 0) {
        m_strLoadPath = strPath;
        BeginLoad(incoming, nLoadFd, ullDataOffset, kFirstScreenBytes);
    } else {
        // A whole sound read at once ends a load still under way: nothing of it is kept.
        DropLoad();
        m_wave.AdoptSound(incoming);
    }
    m_frame.ShowFormat(format.nSamplesPerSec, format.nChannels, format.wBitsPerSample);
    m_frame.ShowDataSize(dwSize);
    ReleaseLoadedFile();
    ReleaseUnreadFile();
    m_strReadPath = strPath;
    m_readIdentity = readIdentity;
    if (nUnreadFd >= 0) {
        m_fdUnread = nUnreadFd;
        m_ullUnreadOffset = ullDataOffset;
        m_strUnreadPath = strPath;
        m_unreadIdentity = unreadIdentity;
        KeepLoadedFile(fcntl(nUnreadFd, F_DUPFD_CLOEXEC, 0),
                       static_cast<std::int64_t>(ullDataOffset));
    } else if (m_bWithoutUndo) {
        int nFd = file.DuplicateDescriptor();
        if (nFd >= 0) {
            KeepLoadedFile(nFd, static_cast<std::int64_t>(ullDataOffset));
        }
    }
    file.Close();
    return EWaveRead::Ok;
}

EWaveRead CMireloDoc::ReadSoundInto(const std::string& strPath, CWaveBuffer& incoming) {
    CRiffFile file;
    PCMWAVEFORMAT format;
    std::uint32_t dwSize = 0;
    EWaveRead eResult = OpenForReading(file, strPath);
    if (eResult == EWaveRead::Ok) {
        eResult = ReadHeader(file, format, dwSize);
    }
    if (eResult != EWaveRead::Ok) {
        return eResult;
    }
    if (incoming.Allocate(dwSize) == nullptr || !incoming.IsValid()) {
        return EWaveRead::NoMemory;
    }
    if (!incoming.ReadData(file, dwSize)) {
        return EWaveRead::Truncated;
    }
    incoming.SetFormat(format);
    return EWaveRead::Ok;
}

bool CMireloDoc::UnreadFileIsAsRead() const {
    CFileIdentity now;
    CFileIdentity atPath;
    return IdentifyOpenFile(m_fdUnread, now) && now == m_unreadIdentity &&
           IdentifyFileAt(m_strUnreadPath, atPath) && atPath.IsSameFile(m_unreadIdentity);
}

void CMireloDoc::ReleaseReadLocks() {
    for (int nFd : {m_fdUnread, m_fdLoaded}) {
        if (nFd >= 0) {
            flock(nFd, LOCK_UN);
        }
    }
}

void CMireloDoc::ReleaseUnreadFile() {
    m_streamedChange.reset();
    if (m_fdUnread >= 0) {
        close(m_fdUnread);
        m_fdUnread = -1;
    }
    m_dwReadFirst = 0;
    m_dwReadBytes = 0;
}

bool CMireloDoc::ReadForEdit(std::uint32_t dwFirst, std::uint32_t dwBytes) {
    if (!ApplyStreamedChange()) {
        return false;
    }
    if (m_fdUnread < 0 ||
        (m_dwReadBytes != 0 && dwFirst == m_dwReadFirst && dwBytes == m_dwReadBytes)) {
        return true;
    }
    std::uint32_t dwSize = m_wave.GetDataSize();
    bool bFirstPart = m_dwReadBytes == 0 && dwBytes != dwSize;
    std::uint8_t* p = m_wave.Lock();
    bool bOk = false;
    if (bFirstPart) {
        bOk = ReadAllAt(m_fdUnread, p + dwFirst, dwBytes, m_ullUnreadOffset + dwFirst);
    } else {
        // Another range: the rest of the sound, around the part read (and perhaps edited).
        std::uint32_t dwEnd = m_dwReadFirst + m_dwReadBytes;
        bOk = ReadAllAt(m_fdUnread, p, m_dwReadFirst, m_ullUnreadOffset) &&
              ReadAllAt(m_fdUnread, p + dwEnd, dwSize - dwEnd, m_ullUnreadOffset + dwEnd);
    }
    m_wave.Unlock();
    if (!bOk) {
        // What was read before stays valid; the bytes just read count as unread.
        GetMessageBox().Show(FormatMessage(LoadString(IDS_TRUNCATED_DATA), {GetPathName()}),
                             CMessageBox::EIcon::Exclamation);
        return false;
    }
    if (bFirstPart) {
        m_dwReadFirst = dwFirst;
        m_dwReadBytes = dwBytes;
    } else {
        ReleaseUnreadFile();
    }
    return true;
}

bool CMireloDoc::RangeIsUnread(std::uint32_t dwFirst, std::uint32_t dwBytes) const {
    const unsigned uFrameBytes = (m_wave.GetBitsPerSample() / 8) * m_wave.GetChannels();
    return m_fdUnread >= 0 && m_dwReadBytes == 0 && uFrameBytes > 0 && dwFirst % uFrameBytes == 0 &&
           std::uint64_t{dwFirst} + dwBytes <= std::uint64_t{m_wave.GetDataSize()};
}

void CMireloDoc::TakeRangeAsRead(std::uint32_t dwFirst, std::uint32_t dwBytes) {
    if (dwBytes == m_wave.GetDataSize()) {
        ReleaseUnreadFile();
        return;
    }
    m_dwReadFirst = dwFirst;
    m_dwReadBytes = dwBytes;
}

bool CMireloDoc::ReadWave(const std::string& strPath) {
    m_eLastRead = ReadWaveFile(strPath);
    return m_eLastRead == EWaveRead::Ok;
}

bool CMireloDoc::ReadWaveHeader(const std::string& strPath, PCMWAVEFORMAT& format,
                                std::uint32_t& dwDataSize, CWaveChunks* pChunks) {
    // The checks in the order of an open: the file itself, its name, its content.
    CRiffFile file;
    EWaveRead eResult = OpenForReading(file, strPath);
    if (eResult == EWaveRead::Ok && GetFileType(strPath) != 1) {
        eResult = EWaveRead::NotFile;
    }
    if (eResult == EWaveRead::Ok) {
        eResult = ReadHeader(file, format, dwDataSize, nullptr, pChunks);
    }
    if (eResult == EWaveRead::Ok) {
        return true;
    }
    unsigned uID = (eResult == EWaveRead::CannotOpen && file.GetError() == ENOENT)
                       ? AFX_IDP_FILE_NOT_FOUND
                       : MessageFor(eResult);
    GetMessageBox().Show(FormatMessage(LoadString(uID), {strPath}),
                         CMessageBox::EIcon::Exclamation);
    return false;
}

bool CMireloDoc::OnOpenDocument(const std::string& strPath) {
    StopDevices();
    m_openBefore = CLoadBefore{GetPathName(),         GetTitle(),
                               IsModified(),          m_frame.GetSamplesPerSec(),
                               m_frame.GetChannels(), m_frame.GetBitsPerSample(),
                               m_strSourceFormat,     m_strSourcePath,
                               m_bSourceWave,         m_sourceIdentity};
    if (!CDocument::OnOpenDocument(strPath)) {
        return false;
    }
    // What the editor's own reader does not take may be a sound the sound-file library reads.
    const bool bWave = GetFileType(strPath) == 1;
    bool bOwn = false;
    if (bWave) {
        m_bOpenInBackground = m_bLoadInBackground && !m_bWithoutUndo;
        bOwn = ReadWave(strPath);
        m_bOpenInBackground = false;
    }
    bool bOther = !bOwn && (!bWave || m_eLastRead == EWaveRead::NotWave ||
                            m_eLastRead == EWaveRead::Unsupported);
    EImport eImport = bOther ? ImportSoundFile(strPath) : EImport::NotSound;
    if (eImport == EImport::Refused) {
        return false;
    }
    if (!bWave && eImport != EImport::Opened) {
        ResetHistory(false);
        GetMessageBox().Show(FormatMessage(LoadString(IDS_NOT_WAV_FILE), {strPath}),
                             CMessageBox::EIcon::Exclamation);
        return false;
    }
    if (!bOwn && eImport != EImport::Opened) {
        GetMessageBox().Show(FormatMessage(LoadString(MessageFor(m_eLastRead)), {strPath}),
                             CMessageBox::EIcon::Exclamation);
        return false;
    }
    // The history, the file's identity and the end of a converted source follow once the whole
    // sound is in: a read that fails brings the sound before back as it was.
    if (IsLoading()) {
        return true;
    }
    if (bOwn) {
        ForgetSource();
    }
    // The file replaces the current state; the states before it stay for Undo, as they did.
    ReplaceCurrentState();
    m_fileIdentity = {};
    IdentifyFileAt(strPath, m_fileIdentity);
    return true;
}

bool CMireloDoc::OnSaveDocument(const std::string& strPath) {
    if (!WaitForSound()) {
        return false;
    }
    if (GetFileType(strPath) != 1) {
        GetMessageBox().Show(LoadString(IDS_SAVE_WAV_ONLY), CMessageBox::EIcon::Exclamation);
        return false;
    }
    CFileIdentity atTarget;
    if (SavesOnlyAs() && (strPath == m_strSourcePath || (IdentifyFileAt(strPath, atTarget) &&
                                                         atTarget.IsSameFile(m_sourceIdentity)))) {
        GetMessageBox().Show(FormatMessage(LoadString(IDS_NOT_OVER_SOURCE), {strPath}),
                             CMessageBox::EIcon::Exclamation);
        return false;
    }
    std::string strFailed = FormatMessage(LoadString(IDS_SAVE_FAILED), {strPath});
    if (!FitsWaveFile(m_wave.GetDataSize(), m_wave.GetChunks().GetByteCount())) {
        GetMessageBox().Show(strFailed + "\n" + LoadString(IDS_SAVE_REASON_TOO_LARGE),
                             CMessageBox::EIcon::Exclamation);
        return false;
    }
    if (!WriteWave(strPath)) {
        std::string strReason = DescribeSaveError(m_nLastWriteError);
        std::string strText = strReason.empty() ? strFailed : strFailed + "\n" + strReason;
        if (!m_strKeptTemp.empty()) {
            strText += "\n" + FormatMessage(LoadString(IDS_SAVE_KEPT_IN_TEMP), {m_strKeptTemp});
        }
        GetMessageBox().Show(strText, CMessageBox::EIcon::Exclamation);
        return false;
    }
    m_nSaved = static_cast<std::ptrdiff_t>(m_iCurrent);
    m_fileIdentity = {};
    IdentifyFileAt(strPath, m_fileIdentity);
    if (m_bWithoutUndo) {
        // The file saved is this document's now.
        m_strReadPath = strPath;
        m_readIdentity = m_fileIdentity;
    }
    // The saved WAV is the document's file now, whatever it was read from.
    ForgetSource();
    SetModifiedFlag(false);
    return true;
}

} // namespace mirelo
