// The main frame as the document, the view and the record control reach it: the current
// format (the format of the sound last loaded or recorded, or the record settings last read),
// the record length, and the four operations through which they report to the user.
#pragma once

#include <cstdint>
#include <string>

namespace mirelo {

class CFrameReports {
public:
    virtual ~CFrameReports() = default;

    // Reads the record panel into the record length and the current format; false, after
    // showing why, when the entered length is refused.
    virtual bool GetRecordSettings() = 0;
    virtual void ShowDataSize(std::uint32_t dwBytes) = 0;
    virtual bool ShowFormat(std::uint32_t nSamplesPerSec, unsigned nChannels, unsigned uBits) = 0;
    // A time of 0 empties both panes.
    virtual void ShowTimeAndFrequency(double dMilliseconds, double dHertz) = 0;
    // The status bar's first pane; an empty text brings back the idle prompt.
    virtual void ShowStatusText(const std::string& strText) = 0;
    // The format of the file the sound was read from, when it is not the editor's own (the
    // sound itself is then 8 or 16 bits); an empty text clears it.
    virtual void ShowSourceFormat(const std::string& strText) { (void)strText; }

    virtual int GetRecordSeconds() const = 0;
    virtual std::uint32_t GetSamplesPerSec() const = 0;
    virtual unsigned GetChannels() const = 0;
    virtual unsigned GetBitsPerSample() const = 0;
};

} // namespace mirelo
