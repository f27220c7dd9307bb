#include "res/PrintDialogs.h"

namespace mirelo {

namespace {

constexpr const char* kFont = "ＭＳ Ｐゴシック";
constexpr int kPoints = 9;
constexpr EControlKind OK = EControlKind::DefaultButton;
constexpr EControlKind BUTTON = EControlKind::Button;
constexpr EControlKind TEXT = EControlKind::StaticText;
constexpr EControlKind GROUP = EControlKind::GroupBox;
constexpr EControlKind EDIT = EControlKind::Edit;
constexpr EControlKind RADIO = EControlKind::RadioButton;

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

} // namespace

const CDialogTemplate g_dlgPageLayout = {IDD_PAGE_LAYOUT, "ﾍﾟｰｼﾞﾚｱｳﾄの設定", 199, 111, kFont,
                                         kPoints,         kPageLayoutItems};
const CDialogTemplate g_dlgMyPrint = {IDD_MYPRINTDLG, "Print", 226,          77,
                                      kFont,          kPoints, kMyPrintItems};

const CDialogTemplate* FindPrintTemplate(const std::string& strName) {
    return strName == "MYPRINTDLG" ? &g_dlgMyPrint : nullptr;
}

} // namespace mirelo
