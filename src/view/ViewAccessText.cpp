#include "view/ViewAccessText.h"

#include "platform/Format.h"
#include "res/Strings.h"

namespace mirelo {

namespace {

double Seconds(std::uint64_t nFrames, std::uint32_t dwRate) {
    return static_cast<double>(nFrames) / dwRate;
}

} // namespace

CViewAccessText MakeViewAccessText(const CViewAccessFacts& facts) {
    CViewAccessText text;
    text.strName = LoadString(IDS_ACCESS_VIEW_NAME);
    if (facts.dwRate == 0 || facts.nFrames == 0) {
        text.strValue = LoadString(IDS_ACCESS_NO_SOUND);
        return text;
    }
    text.dLengthSeconds = Seconds(facts.nFrames, facts.dwRate);
    const std::string strZoom = FormatInt(facts.nZoomLevel);
    if (facts.nSelectionLength != 0) {
        text.dSeconds = Seconds(facts.nSelectionStart, facts.dwRate);
        text.strValue =
            FormatMessage(LoadString(IDS_ACCESS_SELECTION),
                          {FormatFixed(text.dSeconds, 3),
                           FormatFixed(Seconds(facts.nSelectionLength, facts.dwRate), 3), strZoom});
    } else {
        text.dSeconds = Seconds(facts.nCursorFrame, facts.dwRate);
        text.strValue =
            FormatMessage(LoadString(IDS_ACCESS_CURSOR), {FormatFixed(text.dSeconds, 3), strZoom});
    }
    return text;
}

} // namespace mirelo
