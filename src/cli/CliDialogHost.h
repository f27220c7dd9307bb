// The command line's dialog host: shows a dialog on fields held in memory, types the texts
// given on the command line into their fields as a user would, and presses OK. A field the
// dialog refuses ends the dialog as cancelled; the host keeps which field it was and the
// dialog's message, for the command to name the option that gave the text.
#pragma once

#include <map>
#include <string>

#include "platform/Dialog.h"
#include "platform/MessageBox.h"

namespace mirelo::cli {

// Keeps the last message a dialog showed instead of printing it.
class CHeldMessageBox : public CMessageBox {
public:
    void Show(const std::string& strText, EIcon) override { m_strText = strText; }
    // The effect dialogs never ask; nobody could answer on the command line.
    EAnswer AskYesNoCancel(const std::string&) override { return EAnswer::Cancel; }
    const std::string& GetText() const { return m_strText; }

private:
    std::string m_strText;
};

class CCliDialogControls : public CDialogControls {
public:
    std::string GetItemText(int nID) override { return m_texts[nID]; }
    void SetItemText(int nID, const std::string& strText) override { m_texts[nID] = strText; }
    void SetSpinRange(int, int, int) override {}
    void SetSpinPos(int, int) override {}
    // A refused field gets the focus back.
    void SetFocusItem(int nID) override { m_nFocus = nID; }
    CMessageBox& GetMessageBox() override { return m_box; }

    int GetFocusItem() const { return m_nFocus; }
    const std::string& GetMessage() const { return m_box.GetText(); }

private:
    std::map<int, std::string> m_texts;
    int m_nFocus = 0;
    CHeldMessageBox m_box;
};

class CCliDialogHost : public CDialogHost {
public:
    // The text to type into field nID of the next dialog.
    void Type(int nID, const std::string& strText) { m_typed[nID] = strText; }
    int RunModal(CDialog& dialog) override;
    // Whether the last dialog refused a typed text; then the field and the dialog's message.
    bool WasRefused() const { return m_bRefused; }
    int GetRefusedField() const { return m_nRefusedField; }
    const std::string& GetRefusal() const { return m_strRefusal; }

private:
    std::map<int, std::string> m_typed;
    bool m_bRefused = false;
    int m_nRefusedField = 0;
    std::string m_strRefusal;
};

} // namespace mirelo::cli
