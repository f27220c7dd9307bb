// The command line's dialog host: shows a dialog on fields held in memory, types the texts
// given on the command line into their fields as a user would, and presses OK. A field the
// dialog refuses has its message printed on stderr and ends the dialog as cancelled.
#pragma once

#include <map>
#include <string>

#include "cli/CliSession.h"
#include "platform/Dialog.h"

namespace mirelo::cli {

class CCliDialogControls : public CDialogControls {
public:
    std::string GetItemText(int nID) override { return m_texts[nID]; }
    void SetItemText(int nID, const std::string& strText) override { m_texts[nID] = strText; }
    void SetSpinRange(int, int, int) override {}
    void SetSpinPos(int, int) override {}
    void SetFocusItem(int) override {}
    CMessageBox& GetMessageBox() override { return m_box; }

private:
    std::map<int, std::string> m_texts;
    CStderrMessageBox m_box;
};

class CCliDialogHost : public CDialogHost {
public:
    // The text to type into field nID of the next dialog.
    void Type(int nID, const std::string& strText) { m_typed[nID] = strText; }
    int RunModal(CDialog& dialog) override;
    // Whether the last dialog refused a typed text.
    bool WasRefused() const { return m_bRefused; }

private:
    std::map<int, std::string> m_typed;
    bool m_bRefused = false;
};

} // namespace mirelo::cli
