// The effect table against the resource script: every row names a menu command of the effect
// menu, a dialog template that its dialog uses, and fields of that template that the dialog
// fills from the row's defaults.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "effects/EffectTable.h"
#include "effects/dialogs/EffectDlg.h"
#include "res/DialogTemplate.h"
#include "res/DialogTemplates.h"
#include "res/MainResources.h"
#include "support/ScriptedDialog.h"

namespace mirelo::test {
namespace {

bool InMainMenu(int nID) {
    for (const CMenuPopup& popup : GetMainMenu()) {
        for (const CMenuEntry& entry : popup.aEntries) {
            if (entry.nID == nID) {
                return true;
            }
        }
    }
    return false;
}

TEST(EffectTableTest, EveryRowMatchesTheResources) {
    std::set<std::string> commands;
    std::set<int> ids;
    for (const CEffectRow& row : g_aEffects) {
        SCOPED_TRACE(row.pszCommand);
        EXPECT_TRUE(commands.insert(row.pszCommand).second);
        EXPECT_TRUE(ids.insert(row.nCommandId).second);
        EXPECT_TRUE(InMainMenu(row.nCommandId));
        const CDialogTemplate* pTemplate = FindDialogTemplate(row.nDialogId);
        ASSERT_NE(pTemplate, nullptr);

        CScriptedDialogHost host;
        host.AddRun({CDialogAction::Ok()});
        std::unique_ptr<CEffectDlg> pDlg = MakeEffectDialog(row, &host);
        ASSERT_NE(pDlg, nullptr);
        EXPECT_EQ(pDlg->GetTemplateID(), row.nDialogId);
        pDlg->ShowParams(row.defaults);
        ASSERT_EQ(pDlg->DoModal(), IDOK);
        // Confirmed untouched, the dialog gives the defaults back.
        CEffectParams params = row.defaults;
        pDlg->TakeParams(params);
        EXPECT_TRUE(params == row.defaults);

        ASSERT_FALSE(row.aOptions.empty());
        std::set<std::string> names;
        for (const CEffectOption& option : row.aOptions) {
            EXPECT_TRUE(names.insert(option.pszName).second) << option.pszName;
            EXPECT_TRUE(std::string(option.pszValue) == "N" || std::string(option.pszValue) == "X");
            bool bEdit = false;
            for (const CDialogItem& item : pTemplate->aItems) {
                bEdit = bEdit || (item.nID == option.nField && item.eKind == EControlKind::Edit);
            }
            EXPECT_TRUE(bEdit) << option.pszName;
            // The dialog shows a value in the field the option types into.
            EXPECT_FALSE(host.LastRun().m_textsAfterInit.at(option.nField).empty())
                << option.pszName;
        }
    }
}

// Each field is an edit of the row's template with its spin just behind it, once; an integer
// member's spin steps by one; every option types into one of the fields.
TEST(EffectTableTest, EveryFieldIsAnEditWithItsSpin) {
    for (const CEffectRow& row : g_aEffects) {
        SCOPED_TRACE(row.pszCommand);
        const CDialogTemplate* pTemplate = FindDialogTemplate(row.nDialogId);
        ASSERT_NE(pTemplate, nullptr);
        ASSERT_FALSE(row.aFields.empty());
        std::set<int> edits;
        for (const CEffectField& field : row.aFields) {
            EXPECT_TRUE(edits.insert(field.nEdit).second) << field.nEdit;
            EXPECT_TRUE(!field.bInteger || field.eStep == ESpinStep::One) << field.nEdit;
            EXPECT_LT(field.nSpinLower, field.nSpinUpper) << field.nEdit;
            int nFound = 0;
            for (std::size_t i = 0; i + 1 < pTemplate->aItems.size(); ++i) {
                const CDialogItem& item = pTemplate->aItems[i];
                if (item.nID == field.nEdit) {
                    ++nFound;
                    EXPECT_EQ(item.eKind, EControlKind::Edit);
                    EXPECT_EQ(pTemplate->aItems[i + 1].nID, field.nSpin);
                    EXPECT_EQ(pTemplate->aItems[i + 1].eKind, EControlKind::Spin);
                }
            }
            EXPECT_EQ(nFound, 1) << field.nEdit;
        }
        for (const CEffectOption& option : row.aOptions) {
            EXPECT_TRUE(edits.count(option.nField)) << option.pszName;
        }
    }
}

// The list of templates names each under the number the template holds.
TEST(EffectTableTest, EveryTemplateIsListedUnderItsNumber) {
    std::span<const CDialogTemplate* const> aTemplates = AllDialogTemplates();
    ASSERT_FALSE(aTemplates.empty());
    for (std::size_t i = 0; i < aTemplates.size(); ++i) {
        EXPECT_EQ(aTemplates[i]->nID, ListedDialogTemplateId(i)) << aTemplates[i]->pszCaption;
        EXPECT_EQ(FindDialogTemplate(aTemplates[i]->nID), aTemplates[i]);
    }
}

TEST(EffectTableTest, ADialogTemplateOfNoEffectHasNoEffectDialog) {
    CEffectRow row = g_aEffects[kEffectEcho];
    row.nDialogId = 1;
    EXPECT_EQ(MakeEffectDialog(row, nullptr), nullptr);
}

} // namespace
} // namespace mirelo::test
