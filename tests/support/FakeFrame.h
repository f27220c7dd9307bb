// Test doubles of the main window's display: a message box that records what it was asked to
// show, and a frame display whose fields, lists and panes are plain maps.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/FrameDisplay.h"
#include "platform/MessageBox.h"

namespace mirelo::test {

class CRecordingMessageBox : public CMessageBox {
public:
    struct CShown {
        std::string strText;
        EIcon eIcon;
    };

    void Show(const std::string& strText, EIcon eIcon) override {
        m_aShown.push_back({strText, eIcon});
    }
    EAnswer AskYesNoCancel(const std::string& strText) override {
        m_aAsked.push_back(strText);
        return m_eAnswer;
    }

    std::vector<CShown> m_aShown;
    std::vector<std::string> m_aAsked;
    EAnswer m_eAnswer = EAnswer::No;
};

class CFakeFrameDisplay : public CFrameDisplay {
public:
    std::string GetFieldText(int nID) override { return m_fields[nID]; }
    int GetListSelection(int nID) override { return m_lists[nID]; }
    void SetFieldText(int nID, const std::string& strText) override { m_fields[nID] = strText; }
    void SetPaneText(int nPaneID, const std::string& strText) override {
        m_panes[nPaneID] = strText;
    }
    CMessageBox& GetMessageBox() override { return m_messageBox; }

    std::map<int, std::string> m_fields;
    std::map<int, int> m_lists;
    std::map<int, std::string> m_panes;
    CRecordingMessageBox m_messageBox;
};

} // namespace mirelo::test
