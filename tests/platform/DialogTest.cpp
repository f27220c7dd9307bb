/*
 * Runs a two-field dialog against an in-memory set of controls, so filling, checking and
 * confirming need no window. Text put in the map stands for what a user typed; OnOK carries it
 * through DoDataExchange into the members, and the tests then look at the end state, the recorded
 * message and the focused item. The controls are attached first, because the exchange reads and
 * writes through them.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/Dialog.h"
#include "support/FakeFrame.h"

namespace mirelo {
namespace {

class CFieldsOnly : public CDialogControls {
public:
    // operator[] adds an empty entry for an ID not yet set, so an unfilled field reads as empty
    // text.
    std::string GetItemText(int nID) override { return m_texts[nID]; }
    void SetItemText(int nID, const std::string& strText) override { m_texts[nID] = strText; }
    void SetSpinRange(int, int, int) override {}
    void SetSpinPos(int, int) override {}
    void SetFocusItem(int nID) override { m_nFocus = nID; }
    CMessageBox& GetMessageBox() override { return m_box; }

    std::map<int, std::string> m_texts;
    // 0 means no focus was asked for; the field IDs are 10 and 11.
    int m_nFocus = 0;
    test::CRecordingMessageBox m_box;
};

// Two fields in order, the second checked to lie in 0.5 ... 2.
class CTwoFieldDlg : public CDialog {
public:
    CTwoFieldDlg() : CDialog(900, nullptr) {}
    int m_nCount = 0;
    double m_dRatio = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, 10, m_nCount);
        DDX_Text(pDX, 11, m_dRatio);
        // The check is given no control ID, so it must directly follow the exchange of its own
        // field: a failure here has to put the focus on 11.
        DDV_MinMaxDouble(pDX, m_dRatio, 0.5, 2.0);
    }
};

TEST(Dialog, FillsFieldsInTheShortestGeneralForm) {
    CFieldsOnly controls;
    CTwoFieldDlg dlg;
    dlg.m_nCount = 5;
    dlg.m_dRatio = 1.1;
    dlg.AttachControls(&controls);
    EXPECT_TRUE(dlg.OnInitDialog());
    EXPECT_EQ(controls.m_texts[10], "5");
    EXPECT_EQ(controls.m_texts[11], "1.1");
}

TEST(Dialog, ExchangeStopsAtTheFirstFailingFieldAndKeepsTheDialogOpen) {
    struct CCase {
        const char* pszCount;
        const char* pszRatio;
        bool bEnds;
        const char* pszMessage;
        CMessageBox::EIcon eIcon;
        int nFocus;
    } aCases[] = {
        {"7", "1.5", true, nullptr, CMessageBox::EIcon::None, 0},
        {"abc", "zzz", false, "整数を入力してください。", CMessageBox::EIcon::None, 10},
        {"2.5", "1", false, "整数を入力してください。", CMessageBox::EIcon::None, 10},
        {"7", "word", false, "数値を入力してください。", CMessageBox::EIcon::None, 11},
        {"7", "2.5", false, "0.5 から 2 迄の数値を入力してください。",
         CMessageBox::EIcon::Exclamation, 11},
        {"7", "0.4999", false, "0.5 から 2 迄の数値を入力してください。",
         CMessageBox::EIcon::Exclamation, 11},
        {"7", "2", true, nullptr, CMessageBox::EIcon::None, 0},
    };
    for (const CCase& c : aCases) {
        CFieldsOnly controls;
        CTwoFieldDlg dlg;
        dlg.AttachControls(&controls);
        // Typed after attaching and without OnInitDialog, so the members' starting values do not
        // overwrite it.
        controls.m_texts[10] = c.pszCount;
        controls.m_texts[11] = c.pszRatio;
        dlg.OnOK();
        EXPECT_EQ(dlg.IsEnded(), c.bEnds) << c.pszCount << " " << c.pszRatio;
        if (c.bEnds) {
            EXPECT_EQ(dlg.GetResult(), IDOK);
            EXPECT_TRUE(controls.m_box.m_aShown.empty());
            // No message was recorded, so the index into m_aShown below would be out of range.
            continue;
        }
        ASSERT_EQ(controls.m_box.m_aShown.size(), 1u) << "one message, the first failure only";
        EXPECT_EQ(controls.m_box.m_aShown[0].strText, c.pszMessage);
        EXPECT_EQ(controls.m_box.m_aShown[0].eIcon, c.eIcon);
        EXPECT_EQ(controls.m_nFocus, c.nFocus);
    }
}

TEST(Dialog, ConfirmedValuesReachTheMembers) {
    CFieldsOnly controls;
    CTwoFieldDlg dlg;
    dlg.AttachControls(&controls);
    // Blanks around a number are accepted, and 0.5 is the lower bound itself, which still passes.
    controls.m_texts[10] = " 50 ";
    controls.m_texts[11] = "0.5";
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nCount, 50);
    EXPECT_EQ(dlg.m_dRatio, 0.5);
}

TEST(Dialog, WithoutAHostDoModalCancels) {
    CTwoFieldDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

} // namespace
} // namespace mirelo
