// The templates of printing: the page layout dialog (451), the print dialog "MYPRINTDLG",
// which stands in for the desktop's print dialog layout, and the printer set-up dialog
// "PRINTSETUPDLG" (printer, paper and orientation; nothing that prints).
#pragma once

#include <string>

#include "platform/FrameworkIds.h"
#include "res/DialogTemplate.h"

namespace mirelo {

enum EPrintDialogID : int {
    IDD_PAGE_LAYOUT = 451,
    // The print dialog's template is known by its name; this number only identifies it here.
    IDD_MYPRINTDLG = 1538,
    IDD_PRINTSETUPDLG = 1539,
};

enum EPrintControlID : int {
    IDC_LAYOUT_RIGHT = 478,
    IDC_LAYOUT_UP = 479,
    IDC_LAYOUT_LEFT = 528,
    IDC_LAYOUT_DOWN = 529,
    IDC_LAYOUT_PRINTER = 530,
    IDC_LAYOUT_RESO = 531,
};

extern const CDialogTemplate g_dlgPageLayout;
extern const CDialogTemplate g_dlgMyPrint;
extern const CDialogTemplate g_dlgPrintSetup;

// The texts of printing: the message of a job that cannot start, the preview's bar, and the
// progress window of a job.
constexpr const char* kPrintStartFailed = "印刷を開始できませんでした。";
constexpr const char* kPreviewPrint = "印刷(&P)...";
constexpr const char* kPreviewNext = "次ﾍﾟｰｼﾞ(&N)";
constexpr const char* kPreviewPrev = "前ﾍﾟｰｼﾞ(&V)";
constexpr const char* kPreviewOnePage = "1 ﾍﾟｰｼﾞ(&O)";
constexpr const char* kPreviewTwoPages = "2 ﾍﾟｰｼﾞ(&T)";
constexpr const char* kPreviewZoomIn = "ｽﾞｰﾑ ｲﾝ(&I)";
constexpr const char* kPreviewZoomOut = "ｽﾞｰﾑ ｱｳﾄ(&O)";
constexpr const char* kPreviewClose = "閉じる(&C)";
constexpr const char* kProgressPrinting = "印刷中";
constexpr const char* kProgressTo = "を";
constexpr const char* kProgressCancel = "ｷｬﾝｾﾙ";

// The print dialog template of that name; null for any other name.
const CDialogTemplate* FindPrintTemplate(const std::string& strName);

} // namespace mirelo
