// Dialog templates as data: caption, size and font of a dialog and its controls in template
// order, with positions and sizes in dialog units. The program's resource script defines them;
// the windows are built from them, and the dialogs' logic refers to the same control
// identifiers.
#pragma once

#include <span>

namespace mirelo {

enum class EControlKind {
    DefaultButton,
    Button,
    StaticText,
    GroupBox,
    Edit,         // bordered, scrolls horizontally, a tab stop
    Spin,         // up-down control attached to the edit field just before it
    DropDownList, // a list that can only be chosen from
    DropDownEdit, // a list whose field can also be typed into
    Icon,
    CentredText, // a static text, centred
    RightText,   // a static text, right-aligned
    NumberEdit,  // a bordered edit field that takes digits only
    RadioButton, // one of a group of exclusive choices
};

struct CDialogItem {
    int nID; // -1 for static texts and group boxes
    EControlKind eKind;
    // A list's initial entries are its text's lines; an icon's text names the icon.
    const char* pszText;
    int x, y, nCx, nCy;
};

struct CDialogTemplate {
    int nID;
    const char* pszCaption;
    int nCx, nCy;
    const char* pszFont;
    int nPointSize;
    std::span<const CDialogItem> aItems;
};

} // namespace mirelo
