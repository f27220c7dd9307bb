// Modal dialogs whose logic is the system's own code and whose window is the host's.
//
// A dialog class derives from CDialog, keeps its values in members, and exchanges them with
// its fields' texts in DoDataExchange through the DDX_/DDV_ functions below. The document
// constructs the dialog with its parent host, sets the members and calls DoModal; the host
// (the editor's window, the command line's scripted fields, a test) shows it, calls
// OnInitDialog once the controls exist, forwards spin clicks to OnVScroll, and calls OnOK or
// OnCancel for the buttons. OnOK ends the dialog only when every field passed its exchange;
// a failed exchange has shown its message and put the focus back on the field.
#pragma once

#include <string>

#include "platform/MessageBox.h"

namespace mirelo {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

class CDialog;

// The controls of a dialog while it is shown.
class CDialogControls {
public:
    virtual ~CDialogControls() = default;
    virtual std::string GetItemText(int nID) = 0;
    virtual void SetItemText(int nID, const std::string& strText) = 0;
    // An up-down control's range and position; it keeps its own position afterwards.
    virtual void SetSpinRange(int nID, int nLower, int nUpper) = 0;
    virtual void SetSpinPos(int nID, int nPos) = 0;
    virtual void SetFocusItem(int nID) = 0;
    virtual CMessageBox& GetMessageBox() = 0;
    // Drop-down lists: entries are added at the end; the chosen position is -1 when none is
    // chosen (a list whose field was typed into). A host without lists has none to fill.
    virtual void AddListEntry(int nID, const std::string& strText) { (void)nID, (void)strText; }
    virtual void SetListChoice(int nID, int nPosition) { (void)nID, (void)nPosition; }
    virtual int GetListChoice(int nID) { return (void)nID, -1; }
};

// Whoever shows dialogs: runs one modally and returns how it ended (IDOK or IDCANCEL).
class CDialogHost {
public:
    virtual ~CDialogHost() = default;
    virtual int RunModal(CDialog& dialog) = 0;
};

class CDataExchange {
public:
    CDataExchange(CDialogControls& controls, bool bSaveAndValidate)
        : m_controls(controls), m_bSaveAndValidate(bSaveAndValidate) {}

    CDialogControls& GetControls() { return m_controls; }
    // The field the next checks refer to; a failure puts the focus back on it.
    void PrepareEditCtrl(int nID) { m_nLastControl = nID; }
    // Shows nothing itself: the caller has shown the message. Later exchanges are skipped.
    void Fail();
    bool HasFailed() const { return m_bFailed; }

    CDialogControls& m_controls;
    const bool m_bSaveAndValidate;

private:
    int m_nLastControl = 0;
    bool m_bFailed = false;
};

// Field text <-> member. Reading a field that does not hold a number (an integer for int
// members) shows the framework's message and fails the exchange.
void DDX_Text(CDataExchange* pDX, int nIDC, int& nValue);
void DDX_Text(CDataExchange* pDX, int nIDC, double& dValue);
// Checks, right after its DDX_Text, that a confirmed value lies in [dMinVal, dMaxVal].
void DDV_MinMaxDouble(CDataExchange* pDX, double const& dValue, double dMinVal, double dMaxVal);

class CDialog {
public:
    CDialog(int nIDTemplate, CDialogHost* pParent)
        : m_nIDTemplate(nIDTemplate), m_pParent(pParent) {}
    virtual ~CDialog() = default;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    int GetTemplateID() const { return m_nIDTemplate; }

    // IDOK or IDCANCEL; IDCANCEL when there is no host to show the dialog.
    virtual int DoModal();

    // Called by the host.
    void AttachControls(CDialogControls* pControls) { m_pControls = pControls; }
    virtual bool OnInitDialog();
    virtual void OnVScroll(int nSBCode, unsigned uPos, int nScrollBarID);
    virtual void OnOK();
    virtual void OnCancel();
    // A button other than OK and Cancel was clicked.
    virtual void OnCommand(int nID) { (void)nID; }
    bool IsEnded() const { return m_bEnded; }
    int GetResult() const { return m_nResult; }

    bool UpdateData(bool bSaveAndValidate);
    void EndDialog(int nResult);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    CDialogControls* GetControls() { return m_pControls; }

private:
    int m_nIDTemplate;
    CDialogHost* m_pParent;
    CDialogControls* m_pControls = nullptr;
    bool m_bEnded = false;
    int m_nResult = IDCANCEL;
};

} // namespace mirelo
