// A dialog host for tests: shows each dialog on recorded controls, runs OnInitDialog, then
// plays a script of user actions (typing into a field, clicking a spin up or down, OK,
// Cancel) and reports how the dialog ended. A spin keeps its own position within its range,
// as an up-down control does: typing does not move it, a click moves it by one (never past
// its range) and notifies the dialog with the new position.
//
// Every run keeps its controls (field texts, spin ranges and positions, focus, messages
// shown, the texts just after OnInitDialog) for the test to inspect. A run without a script,
// or whose script ends while the dialog is still open, is cancelled.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "support/FakeFrame.h"

namespace mirelo::test {

struct CScriptedSpin {
    int nLower = 0;
    int nUpper = 0;
    int nPos = 0;
};

class CScriptedControls : public CDialogControls {
public:
    std::string GetItemText(int nID) override { return m_texts[nID]; }
    void SetItemText(int nID, const std::string& strText) override { m_texts[nID] = strText; }
    void SetSpinRange(int nID, int nLower, int nUpper) override;
    void SetSpinPos(int nID, int nPos) override;
    void SetFocusItem(int nID) override { m_nFocus = nID; }
    CMessageBox& GetMessageBox() override { return m_box; }

    // One click on a spin's arrow (nDelta +1 up, -1 down), notifying the dialog.
    void ClickSpin(CDialog& dialog, int nID, int nDelta);

    std::map<int, std::string> m_texts;
    std::map<int, std::string> m_textsAfterInit;
    std::map<int, CScriptedSpin> m_spins;
    int m_nFocus = 0;
    CRecordingMessageBox m_box;
    int m_nTemplateID = 0;
    int m_nResult = IDCANCEL;
};

struct CDialogAction {
    enum class EKind { Type, SpinUp, SpinDown, Ok, Cancel };
    EKind eKind;
    int nID = 0;
    std::string strText;

    static CDialogAction Type(int nID, std::string strText) {
        return {EKind::Type, nID, std::move(strText)};
    }
    static CDialogAction SpinUp(int nID) { return {EKind::SpinUp, nID, {}}; }
    static CDialogAction SpinDown(int nID) { return {EKind::SpinDown, nID, {}}; }
    static CDialogAction Ok() { return {EKind::Ok, 0, {}}; }
    static CDialogAction Cancel() { return {EKind::Cancel, 0, {}}; }
};

class CScriptedDialogHost : public CDialogHost {
public:
    // The script of the next dialog run (one call per run, in order).
    void AddRun(std::vector<CDialogAction> aActions) { m_aScripts.push_back(std::move(aActions)); }
    int RunModal(CDialog& dialog) override;

    // The controls of every run so far, in order.
    const std::vector<CScriptedControls>& Runs() const { return m_aRuns; }
    const CScriptedControls& LastRun() const { return m_aRuns.back(); }

private:
    std::vector<std::vector<CDialogAction>> m_aScripts;
    std::vector<CScriptedControls> m_aRuns;
};

} // namespace mirelo::test
