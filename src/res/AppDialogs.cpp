/*
 * Lays out the About box and the record panel as constant tables, each template naming its size,
 * its font and its list of controls. Positions are relative to the dialog, so a control that is
 * moved or widened must still fit the template's width and height.
 */
#include "res/AppDialogs.h"

#include "res/TemplateShorthand.h"

namespace mirelo {

namespace {

using templates::kFont;

const CDialogItem kAboutItems[] = {
    {IDR_ABOUT_ICON, EControlKind::Icon, "mirelo", 11, 14, 20, 20},
    {-1, EControlKind::StaticText, "Mirelo Version 1.2", 40, 18, 119, 8},
    {1, EControlKind::DefaultButton, "OK", 167, 16, 32, 14},
};

// Frames and fixed labels share -1 and cannot be told apart by identifier. A list's choices stand
// in its text, one to a line. The spin starts at 37, just where the number field ends (7 + 30).
const CDialogItem kRecordPanelItems[] = {
    {-1, EControlKind::GroupBox, "録音", 3, 3, 55, 77},
    {1000, EControlKind::DropDownList, "", 7, 14, 47, 80},
    {1001, EControlKind::DropDownList, "Mono\nStereo", 7, 30, 47, 40},
    {1002, EControlKind::DropDownList, "8  Bits\n16 Bits", 7, 46, 47, 40},
    {1003, EControlKind::NumberEdit, "", 7, 62, 30, 12},
    {IDC_RECORD_SPIN, EControlKind::Spin, "Spin1", 37, 62, 9, 12},
    {-1, EControlKind::StaticText, "秒", 48, 64, 8, 8},
    {-1, EControlKind::GroupBox, "データ", 3, 84, 55, 79},
    {1038, EControlKind::CentredText, "-----", 7, 96, 47, 8},
    {1037, EControlKind::CentredText, "-----", 7, 108, 47, 8},
    {1036, EControlKind::CentredText, "-----", 7, 120, 47, 8},
    {1008, EControlKind::RightText, "0", 3, 134, 35, 8},
    {-1, EControlKind::StaticText, "Bytes", 39, 134, 19, 8},
    {1009, EControlKind::RightText, "0", 3, 148, 35, 8},
    {-1, EControlKind::StaticText, "mS", 39, 148, 19, 8},
};

} // namespace

// A const object is local to its file unless declared extern; the declaration in the header lets
// the template list take its address.
const CDialogTemplate g_dlgAbout = {
    IDD_ABOUTBOX, "ﾊﾞｰｼﾞｮﾝ情報(Mirelo)", 206, 47, kFont, 9, kAboutItems,
};

const CDialogTemplate g_dlgRecordPanel = {
    IDD_RECORD_PANEL, "", 61, 167, kFont, 9, kRecordPanelItems,
};

} // namespace mirelo
