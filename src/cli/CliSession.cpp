#include "cli/CliSession.h"

#include <cstdio>

#include "cli/CliArgs.h"
#include "document/SourceFormat.h"
#include "platform/Format.h"
#include "platform/SoundFileReader.h"
#include "res/Strings.h"

namespace mirelo::cli {

// Named like the usage messages, so that a script's log says which program spoke.
void CStderrMessageBox::Show(const std::string& strText, EIcon) {
    ++m_nShown;
    if (m_bHold) {
        m_strHeld = strText;
        return;
    }
    std::fprintf(stderr, "mirelo-cli: %s\n", strText.c_str());
}

CMessageBox::EAnswer CStderrMessageBox::AskYesNoCancel(const std::string& strText) {
    // Nobody can answer on the command line; the tool never discards work on its own.
    std::fprintf(stderr, "mirelo-cli: %s\n", strText.c_str());
    return EAnswer::Cancel;
}

std::string CCliFrameDisplay::GetFieldText(int nID) {
    auto it = m_fields.find(nID);
    return it == m_fields.end() ? std::string() : it->second;
}

int CCliFrameDisplay::GetListSelection(int nID) {
    auto it = m_lists.find(nID);
    return it == m_lists.end() ? 0 : it->second;
}

void CCliFrameDisplay::SetFieldText(int nID, const std::string& strText) {
    m_fields[nID] = strText;
}

void CCliFrameDisplay::SetPaneText(int, const std::string&) {}

CCliSession::CCliSession(CDialogHost* pDialogHost)
    : m_frame(m_display), m_doc(m_frame, m_display.GetMessageBox(), pDialogHost, m_snapshotDir) {
    // Snapshot folders of killed runs go; this run's own goes with the session.
    m_snapshotDir.RemoveStale();
    // Nothing is undone on the command line: no edit writes a snapshot.
    m_doc.WorkWithoutUndo();
    m_doc.OnNewDocument();
}

namespace {

bool g_bConversionAllowed = false;

} // namespace

void AllowConversion() {
    g_bConversionAllowed = true;
}

bool CCliSession::Open(const std::string& strPath) {
    // A source the open would convert is read only when the user asked for that; the editor's
    // own 8/16-bit PCM WAV never needs it (and is not shown to the sound-file library).
    PCMWAVEFORMAT format;
    std::uint32_t dwBytes = 0;
    m_display.GetStderrBox().HoldMessages(true);
    bool bOwn = m_doc.ReadWaveHeader(strPath, format, dwBytes, nullptr);
    m_display.GetStderrBox().HoldMessages(false);
    m_display.GetStderrBox().TakeHeld();
    CSoundFileReader probe;
    if (!bOwn && !g_bConversionAllowed && probe.Open(strPath) &&
        probe.GetInfo().NeedsConversion() && probe.GetInfo().nChannels <= 2) {
        m_display.GetMessageBox().Show(
            FormatMessage(LoadString(IDS_CLI_NEEDS_CONVERT),
                          {strPath, DescribeSourceFormat(probe.GetInfo())}),
            CMessageBox::EIcon::Exclamation);
        return false;
    }
    return m_doc.OpenDocumentFile(strPath);
}

bool CCliSession::Save(const std::string& strPath) {
    return m_doc.SaveDocumentFile(strPath);
}

bool CCliSession::ByteRange(const std::optional<std::string>& frames, std::uint32_t& dwStart,
                            std::uint32_t& dwLength, std::string& strWhy) const {
    dwStart = 0;
    dwLength = 0;
    if (!frames) {
        return true;
    }
    std::uint32_t dwFirstFrame = 0;
    std::uint32_t dwFrameCount = 0;
    if (!ParseFrames(*frames, dwFirstFrame, dwFrameCount)) {
        strWhy = "--frames takes START:COUNT, two whole numbers";
        return false;
    }
    // A count of 0 would stand for the whole sound, the opposite of what was typed.
    if (dwFrameCount == 0) {
        strWhy = "--frames " + *frames + " selects no frame: COUNT must be 1 or more";
        return false;
    }
    const PCMWAVEFORMAT& format = m_doc.GetWave().GetFormat();
    std::uint64_t ullFrameBytes =
        static_cast<std::uint64_t>(format.wBitsPerSample / 8) * format.nChannels;
    std::uint64_t ullTotal = m_doc.GetWave().GetFrameCount();
    if (static_cast<std::uint64_t>(dwFirstFrame) + dwFrameCount > ullTotal) {
        strWhy = "--frames " + *frames + " lies outside the sound's " + std::to_string(ullTotal) +
                 " frames";
        return false;
    }
    dwStart = static_cast<std::uint32_t>(dwFirstFrame * ullFrameBytes);
    dwLength = static_cast<std::uint32_t>(dwFrameCount * ullFrameBytes);
    return true;
}

} // namespace mirelo::cli
