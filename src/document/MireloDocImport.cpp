// Opening the sound files the editor's own reader does not take (SoundFileReader.h): the
// checks of such a file, its conversion straight into the document's block, and what the
// document keeps of its source so that it is never saved over.

#include <new>

#include "document/MireloDoc.h"
#include "document/SourceFormat.h"
#include "platform/Format.h"
#include "platform/FrameReports.h"
#include "platform/SoundFileReader.h"
#include "res/Strings.h"

namespace mirelo {

namespace {

// Frames converted into the block at a time.
constexpr std::size_t kImportFrames = 65536;

} // namespace

CMireloDoc::EImport CMireloDoc::ImportSoundFile(const std::string& strPath) {
    CSoundFileReader reader;
    if (!reader.Open(strPath)) {
        return EImport::NotSound;
    }
    const CSoundFileInfo& info = reader.GetInfo();
    if (info.IsOwnReadersFormat()) {
        return EImport::NotSound;
    }
    auto refuse = [this](const std::string& strText) {
        GetMessageBox().Show(strText, CMessageBox::EIcon::Exclamation);
        return EImport::Refused;
    };
    std::string strRefusal = DescribeRefusal(strPath, info);
    if (!strRefusal.empty()) {
        return refuse(strRefusal);
    }
    std::string strFormat = DescribeSourceFormat(info);
    const std::uint64_t ullFrameBytes = info.GetOutputBits() / 8 * info.nChannels;
    const auto dwSize = static_cast<std::uint32_t>(info.ullFrames * ullFrameBytes);
    CWaveBuffer incoming;
    try {
        if (incoming.Allocate(dwSize) == nullptr || !incoming.IsValid()) {
            return refuse(FormatMessage(LoadString(IDS_NO_MEMORY_TO_READ), {strPath}));
        }
    } catch (const std::bad_alloc&) {
        return refuse(FormatMessage(LoadString(IDS_NO_MEMORY_TO_READ), {strPath}));
    }
    // Converted straight into the block, a little at a time: nothing else holds the sound.
    std::uint8_t* p = incoming.Lock();
    std::uint64_t ullRead = 0;
    while (ullRead < info.ullFrames) {
        std::size_t iAsk = static_cast<std::size_t>(
            std::min<std::uint64_t>(kImportFrames, info.ullFrames - ullRead));
        std::size_t iGot = reader.Read(p + ullRead * ullFrameBytes, iAsk);
        ullRead += iGot;
        if (iGot < iAsk) {
            break;
        }
    }
    incoming.Unlock();
    // A lossy stream may hold fewer frames than its header estimated; a read that failed
    // leaves the file refused.
    if (reader.HasFailed()) {
        return refuse(FormatMessage(LoadString(IDS_TRUNCATED_DATA), {strPath}));
    }
    if (ullRead == 0) {
        return refuse(FormatMessage(LoadString(IDS_NO_SOUND_IN_FILE), {strPath}));
    }
    incoming.MarkData(static_cast<std::uint32_t>(ullRead * ullFrameBytes));
    PCMWAVEFORMAT format;
    format.wFormatTag = 1;
    format.nChannels = static_cast<std::uint16_t>(info.nChannels);
    format.nSamplesPerSec = info.nSamplesPerSec;
    format.wBitsPerSample = static_cast<std::uint16_t>(info.GetOutputBits());
    format.nBlockAlign = static_cast<std::uint16_t>(ullFrameBytes);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    incoming.SetFormat(format);
    // The converted sound ends a load still under way: its threads write into the block
    // about to go.
    DropLoad();
    m_wave.AdoptSound(incoming);
    m_frame.ShowFormat(format.nSamplesPerSec, format.nChannels, format.wBitsPerSample);
    m_frame.ShowDataSize(m_wave.GetDataSize());
    m_frame.ShowSourceFormat(strFormat);
    ReleaseLoadedFile();
    ReleaseUnreadFile();
    // No save compares itself with this file: none may go over it.
    m_strReadPath.clear();
    m_readIdentity = {};
    m_strSourceFormat = strFormat;
    m_strSourcePath = strPath;
    m_bSourceWave = info.bWaveFile;
    m_sourceIdentity = {};
    IdentifyFileAt(strPath, m_sourceIdentity);
    m_strOpenNote = info.NeedsConversion()
                        ? FormatMessage(LoadString(IDS_OPENED_CONVERTED), {strPath, strFormat})
                        : std::string();
    return EImport::Opened;
}

void CMireloDoc::ForgetSource() {
    m_strSourceFormat.clear();
    m_strSourcePath.clear();
    m_sourceIdentity = {};
    m_strOpenNote.clear();
    m_frame.ShowSourceFormat({});
}

std::string CMireloDoc::GetSaveAsName() const {
    std::string strName = m_strSourcePath;
    std::size_t iSlash = strName.find_last_of('/');
    std::size_t iDot = strName.find_last_of('.');
    if (iDot != std::string::npos && (iSlash == std::string::npos || iDot > iSlash + 1)) {
        strName.erase(iDot);
    }
    return strName + (m_bSourceWave ? "-16bit.wav" : ".wav");
}

} // namespace mirelo
