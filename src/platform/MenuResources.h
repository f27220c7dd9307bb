// The main window's resources as data: its menu, its accelerator table and its toolbar. Texts
// are the menu's own; a command's status-bar prompt and tooltip are in the string table under
// the command's identifier ("prompt\ntooltip").
#pragma once

#include <span>

namespace mirelo {

// A menu entry; nID 0 with no text is a separator, a popup has nID -1 and its entries.
struct CMenuEntry {
    int nID;
    const char* pszText;
    bool bDisabled = false;
};

struct CMenuPopup {
    const char* pszText;
    std::span<const CMenuEntry> aEntries;
};

// Virtual keys of the accelerator table and of the view's keys; a letter or a digit is its
// own character code.
enum EVirtualKey : int {
    VK_BACK = 0x08,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F6 = 0x75,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_RIGHT = 0x27,
    // the "+" character, wherever the keyboard has it
    VK_ADD = 0x6B,
    // the key of "=" and, shifted on many keyboards, "+"
    VK_OEM_PLUS = 0xBB,
    VK_OEM_MINUS = 0xBD,
};

struct CAccelerator {
    int nKey; // an EVirtualKey or a capital letter
    bool bCtrl;
    bool bShift;
    bool bAlt;
    int nID;
};

// A toolbar button with the desktop icon theme's name of its picture; nID 0 is a separator.
struct CToolbarButton {
    int nID;
    const char* pszIconName;
};

} // namespace mirelo
