/*
 * Builds the screen reader's name, value text and times from a snapshot of the view's numbers. The
 * tests run in order: no sound first, then a selection, then the cursor.
 */
#include "view/ViewAccessText.h"

#include "platform/Format.h"
#include "res/Strings.h"

namespace mirelo {

namespace {

// The caller must rule out a rate of 0; 4000 frames at 8000 give 0.5.
double Seconds(std::uint64_t ullFrames, std::uint32_t dwRate) {
    return static_cast<double>(ullFrames) / dwRate;
}

} // namespace

CViewAccessText MakeViewAccessText(const CViewAccessFacts& facts) {
    CViewAccessText text;
    text.strName = LoadString(IDS_ACCESS_VIEW_NAME);
    // Leaves before any division by the rate; only the name and value are set here.
    if (facts.dwRate == 0 || facts.ullFrames == 0) {
        text.strValue = LoadString(IDS_ACCESS_NO_SOUND);
        return text;
    }
    text.dLengthSeconds = Seconds(facts.ullFrames, facts.dwRate);
    const std::string strZoom = FormatInt(facts.nZoomLevel);
    // A selection hides the cursor: start 4000 and length 2000 at rate 8000 read as 0.500 and
    // 0.250.
    if (facts.ullSelectionLength != 0) {
        text.dSeconds = Seconds(facts.ullSelectionStart, facts.dwRate);
        text.strValue = FormatMessage(
            LoadString(IDS_ACCESS_SELECTION),
            {FormatFixed(text.dSeconds, 3),
             FormatFixed(Seconds(facts.ullSelectionLength, facts.dwRate), 3), strZoom});
    } else {
        text.dSeconds = Seconds(facts.ullCursorFrame, facts.dwRate);
        text.strValue =
            FormatMessage(LoadString(IDS_ACCESS_CURSOR), {FormatFixed(text.dSeconds, 3), strZoom});
    }
    return text;
}

} // namespace mirelo
