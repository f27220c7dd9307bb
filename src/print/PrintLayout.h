// The page layout of the printout: four margins in millimetres and the resolution factor (device
// dots per logical unit), kept in the settings' "Print Layout" section.
//
// Every reader takes the values afresh through Read, with the same defaults; a value outside the
// range the dialog accepts reads as its default. The five checks
// that the page layout dialog (and the command line's overrides) apply are listed in their
// order; the right margin is written under "right", which names the same entry as the "Right"
// that readers ask for, since the settings match keys without regard to letter case.
#pragma once

#include <span>

namespace mirelo {

class CProfile;

constexpr const char* kPrintLayoutSection = "Print Layout";

struct CPrintLayout {
    int nLeft = 20;
    int nRight = 0;
    int nUp = 20;
    int nDown = 0;
    int nReso = 1;

    static CPrintLayout Read(CProfile& profile);
};

struct CLayoutCheck {
    int nControlID;
    const char* pszWriteKey;
    int nMin;
    int nMax;
    const char* pszMessage;
    int CPrintLayout::*pnValue;
};

// In the order the dialog examines its fields.
std::span<const CLayoutCheck> LayoutChecks();

} // namespace mirelo
