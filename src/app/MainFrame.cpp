/*
 * Keeps one current format (rate, channels, bits) and a record length, and turns them into the
 * texts of the record panel and status bar. OnCreate sets the starting values, and afterwards
 * GetRecordSettings and ShowFormat overwrite the same format fields. ShowDataSize computes a
 * duration from whatever those fields hold, so the format has to be set before the size is shown.
 * After creation, reading and writing of controls goes through m_display.
 */
#include "app/MainFrame.h"

#include <cstddef>
#include <cstdio>

#include "audio/RecordSize.h"
#include "platform/Format.h"
#include "platform/FrameDisplay.h"
#include "platform/FrameWindow.h"
#include "res/AppDialogs.h"
#include "res/CommandIds.h"
#include "res/Strings.h"

namespace mirelo {

namespace {

// The chosen entry of a list, kept inside the table in case the list reports nothing chosen.
template <typename T, std::size_t N> T Choose(const T (&table)[N], int nIndex) {
    // The sign is tested first because a negative index cast to size_t would become huge. For the
    // six rates, -1 and 6 both fall back to entry 0, 8000.
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= N) {
        nIndex = 0;
    }
    return table[nIndex];
}

} // namespace

CMainFrame::CMainFrame(CFrameDisplay& display) : m_display(display) {}

std::string CMainFrame::PreCreateWindow(const std::string& strDocTitle) {
    return LoadString(AFX_IDS_APP_TITLE) + " - " + strDocTitle;
}

bool CMainFrame::OnCreate(CFrameWindow& window) {
    // The controls must exist before the texts below are written; the first one that fails stops
    // the chain.
    if (!window.CreateToolBar() || !window.CreateStatusBar() || !window.CreateRecordPanel()) {
        return false;
    }
    // These table positions (channels 0, bits 1, rate 3) give mono, 16 bits, 22050 Hz. The list
    // selections made further down use the same positions and must change with them.
    m_nRecordSeconds = 60;
    m_wChannels = static_cast<std::uint16_t>(kRecordChannels[0]);
    m_wBitsPerSample = static_cast<std::uint16_t>(kRecordBits[1]);
    m_dwSamplesPerSec = kRecordRates[3];
    window.SetFieldText(IDC_RECORD_SECONDS, FormatInt(m_nRecordSeconds));
    window.SetFieldText(IDC_DATA_BYTES, "0");
    window.SetFieldText(IDC_DATA_MILLISECONDS, "0");
    window.SetFieldText(IDC_FORMAT_CHANNELS, "-----");
    window.SetFieldText(IDC_FORMAT_BITS, "-----");
    window.SetFieldText(IDC_FORMAT_RATE, "-----");
    window.SetPaneText(ID_INDICATOR_SOURCE, "");
    window.SetSpinRange(IDC_RECORD_SPIN, 1, 1000);
    window.SetSpinPos(IDC_RECORD_SPIN, m_nRecordSeconds & 0xffff);
    // Entries are added in table order, so a list position can later serve as the index into
    // kRecordRates.
    for (std::uint32_t dwRate : kRecordRates) {
        window.AddListEntry(IDC_RECORD_RATE, FormatInt(dwRate) + "Hz");
    }
    window.SetListSelection(IDC_RECORD_RATE, 3);
    window.SetListSelection(IDC_RECORD_CHANNELS, 0);
    window.SetListSelection(IDC_RECORD_BITS, 1);
    return true;
}

bool CMainFrame::GetRecordSettings() {
    int nSeconds = 0;
    CMessageBox& box = m_display.GetMessageBox();
    if (!ParseInt(m_display.GetFieldText(IDC_RECORD_SECONDS), nSeconds)) {
        box.Show(LoadString(IDS_RECORD_NOT_NUMBER), CMessageBox::EIcon::None);
        return false;
    }
    if (nSeconds == 0) {
        box.Show(LoadString(IDS_RECORD_ZERO), CMessageBox::EIcon::None);
        return false;
    }
    // The choices go into locals and reach the fields only after the size check, so a refusal
    // leaves the former settings whole.
    std::uint32_t dwRate = Choose(kRecordRates, m_display.GetListSelection(IDC_RECORD_RATE));
    unsigned nChannels = Choose(kRecordChannels, m_display.GetListSelection(IDC_RECORD_CHANNELS));
    unsigned uBits = Choose(kRecordBits, m_display.GetListSelection(IDC_RECORD_BITS));
    // A negative length, or one whose recording does not fit one block, cannot be recorded.
    if (!RecordBytes(nSeconds, dwRate, nChannels, uBits)) {
        box.Show(LoadString(IDS_RECORD_TOO_LONG), CMessageBox::EIcon::None);
        return false;
    }
    m_nRecordSeconds = nSeconds;
    m_dwSamplesPerSec = dwRate;
    m_wChannels = static_cast<std::uint16_t>(nChannels);
    m_wBitsPerSample = static_cast<std::uint16_t>(uBits);
    return true;
}

// The duration follows the current format: 66150 bytes at 22050 Hz, mono, 16 bits are 66150 * 1000
// / 44100 = 1500 milliseconds.
void CMainFrame::ShowDataSize(std::uint32_t dwBytes) {
    m_display.SetFieldText(IDC_DATA_BYTES, FormatInt(dwBytes));
    std::uint64_t ullBytesPerSec =
        static_cast<std::uint64_t>(m_wChannels) * m_wBitsPerSample * m_dwSamplesPerSec / 8;
    // The product needs 64 bits, since dwBytes * 1000 passes 32 bits from about 4.3 million bytes
    // on. A format of zero bytes per second shows 0 instead of dividing by zero.
    std::uint64_t ullMilliseconds =
        ullBytesPerSec == 0 ? 0 : static_cast<std::uint64_t>(dwBytes) * 1000 / ullBytesPerSec;
    m_display.SetFieldText(IDC_DATA_MILLISECONDS,
                           FormatInt(static_cast<long long>(ullMilliseconds)));
}

// Stores the format as well as showing it, so a following ShowDataSize counts with these values.
bool CMainFrame::ShowFormat(std::uint32_t nSamplesPerSec, unsigned nChannels, unsigned uBits) {
    m_wChannels = static_cast<std::uint16_t>(nChannels);
    m_display.SetFieldText(IDC_FORMAT_CHANNELS, nChannels == 2 ? "Stereo" : "Mono");
    m_wBitsPerSample = static_cast<std::uint16_t>(uBits);
    m_display.SetFieldText(IDC_FORMAT_BITS, FormatInt(m_wBitsPerSample) + " Bits");
    m_dwSamplesPerSec = nSamplesPerSec;
    m_display.SetFieldText(IDC_FORMAT_RATE, FormatInt(m_dwSamplesPerSec) + " Hz");
    return true;
}

void CMainFrame::ShowStatusText(const std::string& strText) {
    m_display.SetPaneText(ID_SEPARATOR,
                          strText.empty() ? LoadString(AFX_IDS_IDLEMESSAGE) : strText);
}

void CMainFrame::ShowSourceFormat(const std::string& strText) {
    m_display.SetPaneText(ID_INDICATOR_SOURCE, strText);
}

void CMainFrame::ShowTimeAndFrequency(double dMilliseconds, double dHertz) {
    // A time of exactly zero means there is nothing to show and clears both panes, whatever dHertz
    // holds.
    if (dMilliseconds == 0.0) {
        m_display.SetPaneText(ID_INDICATOR_TIME, "");
        m_display.SetPaneText(ID_INDICATOR_FREQUENCY, "");
        return;
    }
    // From 1000 milliseconds on the value is scaled to seconds: 999.5 keeps the unit mS, while
    // 1500 becomes 1.5 with S.
    m_display.SetPaneText(ID_INDICATOR_TIME, dMilliseconds < 1000.0
                                                 ? FormatFixed(dMilliseconds, 3) + "mS"
                                                 : FormatFixed(dMilliseconds * 0.001, 3) + "S");
    m_display.SetPaneText(ID_INDICATOR_FREQUENCY,
                          FormatFixed(dHertz, dHertz < 100.0 ? 3 : 1) + "Hz");
}

} // namespace mirelo
