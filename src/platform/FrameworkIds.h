// The framework's own identifiers: its standard messages and names in the string table, the
// commands and panes the main window realises itself, and the controls the print dialog and
// the printer set-up dialog look up in their templates. A program's resource script holds the texts
// and templates under them.
#pragma once

namespace mirelo {

enum EFrameworkStringID : unsigned {
    AFX_IDS_APP_TITLE = 57344,
    AFX_IDS_IDLEMESSAGE = 57345,

    // data exchange
    AFX_IDP_PARSE_INT = 61712,
    AFX_IDP_PARSE_REAL = 61713,
    AFX_IDP_PARSE_REAL_RANGE = 61715,

    // documents and the desktop's registration
    AFX_IDS_UNTITLED = 61696,
    AFX_IDP_FILE_NOT_FOUND = 61697,
    AFX_IDP_FAILED_TO_OPEN_DOC = 61698,
    AFX_IDP_ASK_TO_SAVE = 61699,
    AFX_IDP_UNREG_DONE = 61704,
    AFX_IDP_UNREG_FAILURE = 61705,
};

enum EFrameworkCommandID : int {
    // The recent-file entries are commands ID_FILE_MRU_FILE1 onwards.
    ID_FILE_MRU_FILE1 = 57616,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,

    // Status-bar panes: the prompt pane, and the lock indicators, which show the string of
    // their identifier while the lock is on.
    ID_SEPARATOR = 0,
    ID_INDICATOR_CAPS = 59137,
    ID_INDICATOR_NUM = 59138,
    ID_INDICATOR_SCRL = 59139,
};

// The print dialog's controls.
enum EPrintDialogControlID : int {
    IDC_PRINT_SETUP = 1024,
    IDC_PRINT_HELP = 1038,
    IDC_PRINT_ALL = 1056,
    IDC_PRINT_SELECTION = 1057,
    IDC_PRINT_RANGE = 1072,
    IDC_PRINT_PRINTER_NAME = 1088,
    IDC_PRINT_PRINTER_LABEL = 1093,
};

// The printer set-up dialog's controls.
enum EPrinterSetupControlID : int {
    IDC_SETUP_PORTRAIT = 1056,
    IDC_SETUP_LANDSCAPE = 1057,
    IDC_SETUP_PAPER = 1137,
    IDC_SETUP_PRINTER = 1139,
};

} // namespace mirelo
