/*
 * Lays out the page layout, print and printer set-up dialogs as constant tables, one row per
 * control, and finds the two print templates by name. A row gives identifier, kind, text, position
 * and size, and each template joins its rows with a caption, an overall size and the common font.
 */
#include "res/PrintDialogs.h"

#include "res/TemplateShorthand.h"

namespace mirelo {

namespace {

using namespace templates;

// Captions and frames carry -1 because no code has to address them. Each lettered caption comes
// right before its edit field, the order by which Windows dialogs pass an access key on to the
// field. Buttons 1 and 2 are the standard OK and Cancel numbers.
const CDialogItem kPageLayoutItems[] = {
    {-1, GROUP, "余白", 7, 7, 122, 55},
    {-1, TEXT, "左(&R)", 15, 25, 17, 8},
    {IDC_LAYOUT_LEFT, EDIT, "", 33, 21, 21, 14},
    {-1, TEXT, "mm", 56, 25, 12, 8},
    {-1, TEXT, "上(&U)", 73, 25, 18, 8},
    {IDC_LAYOUT_UP, EDIT, "", 92, 21, 21, 14},
    {-1, TEXT, "mm", 115, 25, 12, 8},
    {-1, TEXT, "右(&L)", 14, 41, 18, 8},
    {IDC_LAYOUT_RIGHT, EDIT, "", 33, 39, 21, 14},
    {-1, TEXT, "mm", 56, 41, 12, 8},
    {-1, TEXT, "下(&D)", 74, 40, 17, 8},
    {IDC_LAYOUT_DOWN, EDIT, "", 92, 39, 21, 14},
    {-1, TEXT, "mm", 114, 41, 12, 8},
    {-1, GROUP, "分解能", 7, 69, 121, 35},
    {-1, TEXT, "分解能(&E)", 39, 85, 32, 8},
    {IDC_LAYOUT_RESO, EDIT, "", 72, 82, 23, 14},
    {1, OK, "OK", 137, 9, 56, 14},
    {2, BUTTON, "ｷｬﾝｾﾙ", 137, 26, 56, 14},
    {IDC_LAYOUT_PRINTER, BUTTON, "(&S)ﾌﾟﾘﾝﾀの設定", 137, 45, 56, 14},
};

// Rows must stay inside the template's 226 by 77: the lowest button ends at 57 + 14 = 71 and the
// right column at 168 + 50 = 218.
const CDialogItem kMyPrintItems[] = {
    {IDC_PRINT_PRINTER_LABEL, TEXT, "Printer:", 7, 7, 30, 8},
    {IDC_PRINT_PRINTER_NAME, TEXT, "System Default", 40, 7, 120, 8},
    {IDC_PRINT_RANGE, GROUP, "印刷範囲", 7, 22, 150, 48},
    {IDC_PRINT_ALL, RADIO, "すべて(&A)", 16, 35, 80, 10},
    {IDC_PRINT_SELECTION, RADIO, "選択(&E)", 16, 52, 80, 10},
    {1, OK, "OK", 168, 6, 50, 14},
    {2, BUTTON, "Cancel", 168, 23, 50, 14},
    {IDC_PRINT_SETUP, BUTTON, "&Setup...", 168, 40, 50, 14},
    {IDC_PRINT_HELP, BUTTON, "&Help", 168, 57, 50, 14},
};

constexpr EControlKind LIST = EControlKind::DropDownList;

// The list heights of 60 and 80 follow the Windows convention of counting the opened list. The
// printer list thus runs from 19 to 79, across the paper frame that starts at 44, without a clash
// while it is closed.
const CDialogItem kPrintSetupItems[] = {
    {-1, GROUP, "ﾌﾟﾘﾝﾀ", 7, 7, 212, 32},
    {-1, TEXT, "ﾌﾟﾘﾝﾀ名(&N):", 14, 21, 50, 8},
    {IDC_SETUP_PRINTER, LIST, "", 66, 19, 146, 60},
    {-1, GROUP, "用紙", 7, 44, 120, 42},
    {-1, TEXT, "ｻｲｽﾞ(&Z):", 14, 60, 32, 8},
    {IDC_SETUP_PAPER, LIST, "", 48, 58, 72, 80},
    {-1, GROUP, "印刷の向き", 133, 44, 86, 42},
    {IDC_SETUP_PORTRAIT, RADIO, "縦(&O)", 142, 56, 60, 10},
    {IDC_SETUP_LANDSCAPE, RADIO, "横(&A)", 142, 70, 60, 10},
    {1, OK, "OK", 115, 96, 50, 14},
    {2, BUTTON, "ｷｬﾝｾﾙ", 169, 96, 50, 14},
};

} // namespace

// The header's extern declarations give these constants external linkage; a const at namespace
// scope would otherwise be private to its source file.
const CDialogTemplate g_dlgPageLayout = {IDD_PAGE_LAYOUT, "ﾍﾟｰｼﾞﾚｱｳﾄの設定", 199, 111, kFont,
                                         kPoints,         kPageLayoutItems};
const CDialogTemplate g_dlgMyPrint = {IDD_MYPRINTDLG, "Print", 226,          77,
                                      kFont,          kPoints, kMyPrintItems};

const CDialogTemplate g_dlgPrintSetup = {IDD_PRINTSETUPDLG, "ﾌﾟﾘﾝﾀの設定",   226, 117, kFont,
                                         kPoints,           kPrintSetupItems};

// The match is exact and case-sensitive. The page layout dialog is not found by name, so asking
// for it gives null too.
const CDialogTemplate* FindPrintTemplate(const std::string& strName) {
    if (strName == "PRINTSETUPDLG") {
        return &g_dlgPrintSetup;
    }
    return strName == "MYPRINTDLG" ? &g_dlgMyPrint : nullptr;
}

} // namespace mirelo
