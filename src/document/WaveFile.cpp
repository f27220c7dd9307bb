// Reading and writing the document's WAV files, and the document's open and save steps.

#include "document/MireloDoc.h"

#include <cerrno>

#include "document/SaveFailure.h"
#include "platform/Format.h"
#include "platform/FrameReports.h"
#include "platform/RiffFile.h"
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

// Stores v lowest byte first, the order RIFF uses, whatever the machine's own order: 44100
// (0xAC44) becomes 44 AC 00 00.
void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// Picks the text OnOpenDocument shows for a failed read. NotWave and Unsupported share the general
// message; Ok would give it too, but OnOpenDocument asks only after a failure.
unsigned MessageFor(EWaveRead eResult) {
    switch (eResult) {
    case EWaveRead::CannotOpen:
        return AFX_IDP_FAILED_TO_OPEN_DOC;
    case EWaveRead::Truncated:
        return IDS_TRUNCATED_DATA;
    case EWaveRead::NoMemory:
        return IDS_NO_MEMORY_TO_READ;
    case EWaveRead::NotWave:
    case EWaveRead::Unsupported:
    case EWaveRead::Ok:
        break;
    }
    return IDS_UNREADABLE_FORMAT;
}

} // namespace

int CMireloDoc::GetFileType(const std::string& strPath) {
    // Cutting at the last dot or slash, whichever comes later, keeps a dot in a directory name out
    // of the extension: "/a.d/song" gives "song", not "d/song".
    std::size_t nCut = strPath.find_last_of("./");
    std::string strExt = (nCut == std::string::npos) ? strPath : strPath.substr(nCut + 1);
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

// Leaves its outcome in m_nLastWriteError, 0 after a success and the error otherwise, from which
// OnSaveDocument words the reason. Every return sets it, so no value from an earlier save lingers.
bool CMireloDoc::WriteWaveFile(const std::string& strPath, bool bDurable) {
    std::uint32_t dwSize = m_wave.GetDataSize();
    // The RIFF size would wrap and make the file invalid: nothing is written.
    if (!FitsWaveFile(dwSize)) {
        m_nLastWriteError = EFBIG;
        return false;
    }
    CRiffFile file;
    if (!file.Open(strPath,
                   bDurable ? CRiffFile::EMode::Create : CRiffFile::EMode::CreateScratch)) {
        m_nLastWriteError = file.GetError();
        return false;
    }
    // The 44 bytes are the RIFF header (12), the fmt chunk (8 + 16) and the data chunk's header
    // (8); the samples follow directly.
    std::uint8_t header[44];
    PutId(header, "RIFF");
    // The RIFF size counts what follows its own field, the file less 8 bytes, so 1000 bytes of
    // samples give 1036.
    Put32(header + 4, dwSize + 36);
    PutId(header + 8, "WAVE");
    PutId(header + 12, "fmt ");
    Put32(header + 16, 16);
    m_wave.GetFormat().ToBytes(header + 20);
    PutId(header + 36, "data");
    Put32(header + 40, dwSize);
    bool bOk = file.Write(header, sizeof header) == sizeof header;
    // Either failure leaves bOk false, which skips Close below, so a partly written file does not
    // take the old one's place.
    bOk = m_wave.WriteData(file) && bOk;
    // Close puts the finished file in place; a file left unclosed is discarded, and until then
    // the old file is untouched.
    bOk = bOk && file.Close();
    // Asked after Close, so that a failure of Close itself is reported as well.
    m_nLastWriteError = bOk ? 0 : file.GetError();
    return bOk;
}

// Checks the file from the outside in and returns at the first thing wrong; m_wave and the frame's
// display change only after the last check, once all the samples are in.
EWaveRead CMireloDoc::ReadWaveFile(const std::string& strPath) {
    CRiffFile file;
    if (!file.Open(strPath, CRiffFile::EMode::Read)) {
        return EWaveRead::CannotOpen;
    }
    CRiffChunk riff;
    riff.fccType = kWave;
    if (!file.Descend(riff, nullptr, CRiffFile::EFind::Riff)) {
        return EWaveRead::NotWave;
    }
    // The RIFF size field is not trusted (streaming writers leave it wrong), so the chunks
    // inside are searched up to the end of the file.
    CRiffChunk fmt;
    fmt.ckid = kFmt;
    if (!file.Descend(fmt, nullptr, CRiffFile::EFind::Chunk) ||
        fmt.cksize < PCMWAVEFORMAT::kFileBytes) {
        return EWaveRead::NotWave;
    }
    std::uint8_t fmtBytes[PCMWAVEFORMAT::kFileBytes];
    if (file.Read(fmtBytes, sizeof fmtBytes) < sizeof fmtBytes) {
        return EWaveRead::NotWave;
    }
    PCMWAVEFORMAT format = PCMWAVEFORMAT::FromBytes(fmtBytes);
    if (format.wFormatTag != 1) {
        return EWaveRead::NotWave;
    }
    // The editor, the effects and the devices handle exactly these; a rate of 0 has no time.
    if ((format.wBitsPerSample != 8 && format.wBitsPerSample != 16) ||
        (format.nChannels != 1 && format.nChannels != 2) || format.nSamplesPerSec == 0) {
        return EWaveRead::Unsupported;
    }
    CRiffChunk data;
    data.ckid = kData;
    // Ascend has to come first: it leaves the fmt chunk, so that the search for data starts behind
    // it. The fmt chunk must therefore stand before the data. A sound without samples is refused
    // too.
    if (!file.Ascend(fmt) || !file.Descend(data, nullptr, CRiffFile::EFind::Chunk) ||
        data.cksize == 0) {
        return EWaveRead::NotWave;
    }
    // Compared before the allocation, so a size field larger than the file asks for no memory.
    if (data.cksize > file.GetRemaining()) {
        return EWaveRead::Truncated;
    }
    // Read into a buffer of its own, so that a failure leaves the current sound as it is.
    CWaveBuffer incoming;
    if (incoming.Allocate(data.cksize) == nullptr || !incoming.IsValid()) {
        return EWaveRead::NoMemory;
    }
    if (!incoming.ReadData(file, data.cksize)) {
        return EWaveRead::Truncated;
    }
    // The format goes in before the handover, so that m_wave gets samples and format together.
    incoming.SetFormat(format);
    m_wave.AdoptSound(incoming);
    m_frame.ShowFormat(format.nSamplesPerSec, format.nChannels, format.wBitsPerSample);
    m_frame.ShowDataSize(data.cksize);
    file.Close();
    return EWaveRead::Ok;
}

bool CMireloDoc::ReadWave(const std::string& strPath) {
    m_eLastRead = ReadWaveFile(strPath);
    return m_eLastRead == EWaveRead::Ok;
}

bool CMireloDoc::OnOpenDocument(const std::string& strPath) {
    StopDevices();
    if (!CDocument::OnOpenDocument(strPath)) {
        return false;
    }
    if (GetFileType(strPath) != 1) {
        m_bCanUndo = false;
        GetMessageBox().Show(FormatMessage(LoadString(IDS_NOT_WAV_FILE), {strPath}),
                             CMessageBox::EIcon::Exclamation);
        return false;
    }
    if (!ReadWave(strPath)) {
        GetMessageBox().Show(FormatMessage(LoadString(MessageFor(m_eLastRead)), {strPath}),
                             CMessageBox::EIcon::Exclamation);
        return false;
    }
    return true;
}

bool CMireloDoc::OnSaveDocument(const std::string& strPath) {
    if (GetFileType(strPath) != 1) {
        GetMessageBox().Show(LoadString(IDS_SAVE_WAV_ONLY), CMessageBox::EIcon::Exclamation);
        return false;
    }
    std::string strFailed = FormatMessage(LoadString(IDS_SAVE_FAILED), {strPath});
    // WriteWaveFile checks the size too; asking here lets the message name the reason before any
    // file is opened.
    if (!FitsWaveFile(m_wave.GetDataSize())) {
        GetMessageBox().Show(strFailed + "\n" + LoadString(IDS_SAVE_REASON_TOO_LARGE),
                             CMessageBox::EIcon::Exclamation);
        return false;
    }
    if (!WriteWave(strPath)) {
        std::string strReason = DescribeSaveError(m_nLastWriteError);
        GetMessageBox().Show(strReason.empty() ? strFailed : strFailed + "\n" + strReason,
                             CMessageBox::EIcon::Exclamation);
        return false;
    }
    // Reached only after a complete write, so a failed save leaves the modified flag as it was.
    SetModifiedFlag(false);
    return true;
}

} // namespace mirelo
