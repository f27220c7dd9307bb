/*
 * Reads the stored page layout and holds the table of limits that Read and the page layout dialog
 * share. Read fetches the five values first and then passes them through LayoutChecks, so its
 * callers get values within the table's ranges.
 */
#include "print/PrintLayout.h"

#include <array>

#include "platform/Profile.h"
#include "res/PrintDialogs.h"

namespace mirelo {

CPrintLayout CPrintLayout::Read(CProfile& profile) {
    CPrintLayout layout;
    // The defaults here repeat the member initialisers of CPrintLayout and must change with them,
    // or a missing entry and a refused one would read differently.
    layout.nLeft = profile.GetProfileInt(kPrintLayoutSection, "Left", 20);
    layout.nRight = profile.GetProfileInt(kPrintLayoutSection, "Right", 0);
    layout.nUp = profile.GetProfileInt(kPrintLayoutSection, "Up", 20);
    layout.nDown = profile.GetProfileInt(kPrintLayoutSection, "Down", 0);
    layout.nReso = profile.GetProfileInt(kPrintLayoutSection, "Reso", 1);
    // A value the dialog would refuse (a file edited by hand or by someone else) is the
    // default: the page arithmetic relies on the dialog's ranges.
    const CPrintLayout defaults;
    for (const CLayoutCheck& check : LayoutChecks()) {
        int& nValue = layout.*check.pnValue;
        if (nValue < check.nMin || nValue > check.nMax) {
            // Only the refused value is replaced: a stored Left of 60 becomes 20 and a Reso of 0
            // becomes 1, while the others stay as read.
            nValue = defaults.*check.pnValue;
        }
    }
    return layout;
}

std::span<const CLayoutCheck> LayoutChecks() {
    static const std::array<CLayoutCheck, 5> aChecks = {{
        {IDC_LAYOUT_LEFT, "Left", 0, 50, "左を0から50の数値で入力してください。",
         &CPrintLayout::nLeft},
        {IDC_LAYOUT_RIGHT, "right", 0, 50, "右を0から50の数値で入力してください。",
         &CPrintLayout::nRight},
        {IDC_LAYOUT_UP, "Up", 0, 50, "上を0から50の数値で入力してください。", &CPrintLayout::nUp},
        {IDC_LAYOUT_DOWN, "Down", 0, 50, "下を0から50の数値で入力してください。",
         &CPrintLayout::nDown},
        {IDC_LAYOUT_RESO, "Reso", 1, 10, "分解能を1から10の数値で入力してください。",
         &CPrintLayout::nReso},
    }};
    return aChecks;
}

} // namespace mirelo
