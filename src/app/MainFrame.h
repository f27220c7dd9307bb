// The main frame: the current format (the format of the sound last loaded or recorded, or the
// record settings last read) and the record length, with the four operations through which
// the document, the view and the record control report to the user. The window around it
// (menu, toolbar, status bar, record panel) realises the display operations.
#pragma once

#include <cstdint>
#include <string>

#include "platform/FrameReports.h"
#include "res/CommandIds.h"

namespace mirelo {

class CFrameDisplay;
class CFrameWindow;

// Controls of the record panel that the readouts use; the status bar's readout panes are
// ID_INDICATOR_TIME and ID_INDICATOR_FREQUENCY.
enum : int {
    IDC_RECORD_RATE = 1000,
    IDC_RECORD_CHANNELS = 1001,
    IDC_RECORD_BITS = 1002,
    IDC_RECORD_SECONDS = 1003,
    IDC_DATA_BYTES = 1008,
    IDC_DATA_MILLISECONDS = 1009,
    IDC_FORMAT_BITS = 1036,
    IDC_FORMAT_CHANNELS = 1037,
    IDC_FORMAT_RATE = 1038,
};

// The record panel's three lists, by the position of the chosen entry.
inline constexpr std::uint32_t kRecordRates[] = {8000, 11025, 16000, 22050, 32000, 44100};
inline constexpr unsigned kRecordBits[] = {8, 16};
inline constexpr unsigned kRecordChannels[] = {1, 2};

class CMainFrame : public CFrameReports {
public:
    explicit CMainFrame(CFrameDisplay& display);

    // The main window's caption for a document title: the program's title, " - ", the title.
    static std::string PreCreateWindow(const std::string& strDocTitle);
    // Builds the bars and the record panel and sets the starting format and readouts; false,
    // and no window, when a bar cannot be made.
    bool OnCreate(CFrameWindow& window);

    bool GetRecordSettings() override;
    void ShowDataSize(std::uint32_t dwBytes) override;
    bool ShowFormat(std::uint32_t nSamplesPerSec, unsigned nChannels, unsigned uBits) override;
    void ShowTimeAndFrequency(double dMilliseconds, double dHertz) override;
    void ShowStatusText(const std::string& strText) override;
    void ShowSourceFormat(const std::string& strText) override;

    int GetRecordSeconds() const override { return m_nRecordSeconds; }
    std::uint32_t GetSamplesPerSec() const override { return m_dwSamplesPerSec; }
    unsigned GetChannels() const override { return m_wChannels; }
    unsigned GetBitsPerSample() const override { return m_wBitsPerSample; }

protected:
    CFrameDisplay& m_display;
    int m_nRecordSeconds = 60;
    std::uint16_t m_wChannels = 1;
    std::uint16_t m_wBitsPerSample = 16;
    // 32 bits wide, so that 48 and 96 kHz sounds keep their true rate.
    std::uint32_t m_dwSamplesPerSec = 22050;
};

} // namespace mirelo
