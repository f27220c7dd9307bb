// Every command's status-bar prompt and tooltip, as the main window shows them: one table of
// the texts the program is to show, checked against the string table, the window's actions and
// the status bar while the pointer rests on an entry or a button.

#include <gtest/gtest.h>

#include <set>

#include <QStatusBar>

#include "res/CommandIds.h"
#include "res/MainResources.h"
#include "res/Strings.h"
#include "tests/app/EditorFixture.h"

namespace mirelo::test {
namespace {

// nullptr: a prompt the toolkit's standard commands word themselves (only required to be
// there), or a tooltip that is never shown (a command with no toolbar button). "": none.
struct CCommandText {
    int nID;
    const char* pszPrompt;
    const char* pszTooltip;
};

const CCommandText kTexts[] = {
    {ID_FILE_NEW, nullptr, "新規ﾌｧｲﾙ"},
    {ID_FILE_OPEN, nullptr, "開く"},
    {ID_FILE_SAVE, nullptr, "保存"},
    {ID_FILE_SAVE_AS, nullptr, nullptr},
    {ID_FILE_PRINT, nullptr, "印刷"},
    {ID_FILE_PRINT_PREVIEW, nullptr, nullptr},
    {ID_FILE_PAGE_LAYOUT, nullptr, nullptr},
    {ID_FILE_MRU_FILE1, "指定のﾌｧｲﾙを開く", nullptr},
    {ID_FILE_MRU_FILE1 + 7, "指定のﾌｧｲﾙを開く", nullptr},
    {ID_APP_EXIT, nullptr, nullptr},
    {ID_EDIT_UNDO, "直前に行った動作を元に戻す", "元に戻す"},
    {ID_EDIT_REDO, "取り消した動作をやり直す", "やり直し"},
    {ID_EDIT_DELETE, "指定した範囲を削除", "削除"},
    {ID_EDIT_CUT, "指定した範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに移動", "切り取り"},
    {ID_EDIT_COPY, "指定した範囲をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ", "ｺﾋﾟｰ"},
    {ID_EDIT_PASTE, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞのｻｳﾝﾄﾞをｶｰｿﾙの位置に挿入、または指定した範囲と置き換え",
     "貼り付け"},
    {ID_VIEW_TOOLBAR, nullptr, nullptr},
    {ID_VIEW_STATUS_BAR, nullptr, nullptr},
    {ID_VIEW_ZOOM_IN, "波形を拡大して表示", "拡大"},
    {ID_VIEW_ZOOM_OUT, "波形を縮小して表示", "縮小"},
    {ID_VIEW_ZOOM_RESET, "詳細表示を元の倍率 (1 ﾌﾚｰﾑ 2 ﾋﾟｸｾﾙ) に戻す", "元の倍率"},
    {ID_VIEW_ZOOM_SELECTION, "選択範囲全体が見える倍率で表示", "選択範囲に合わせる"},
    {ID_EFFECT_REVERSE, "逆転する", "逆転"},
    {ID_EFFECT_ECHO, "エコーをかける", "エコー"},
    {ID_EFFECT_VIBRATO, "", ""},
    {ID_EFFECT_CHORUS, "", ""},
    {ID_EFFECT_TREMOLO, "", ""},
    {ID_EFFECT_VOICE_CHANGER, "", ""},
    {ID_PCM_DEVICE, nullptr, nullptr},
    {ID_PCM_RECORD, "録音を開始", "録音"},
    {ID_PCM_PLAY, "再生を開始", "再生"},
    {ID_PCM_STOP, "録音・再生を停止", "停止"},
    {ID_HELP_FINDER, nullptr, nullptr},
    {ID_APP_ABOUT, nullptr, nullptr},
    {ID_CONTEXT_HELP, nullptr, "ﾍﾙﾌﾟ"},
};

bool IsOnToolbar(int nID) {
    for (const CToolbarButton& button : GetMainToolbar()) {
        if (button.nID == nID) {
            return true;
        }
    }
    return false;
}

TEST(CommandTexts, EveryPromptAndTooltipIsTheProgramsOwn) {
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    // The recent-file entries exist once a file has been opened.
    ASSERT_TRUE(f.m_app.OpenDocumentFile(f.MakeWav("a.wav", 1, 8000, 8, Bytes(100, 128))));

    // Every command of the menu and the toolbar has its row.
    std::set<int> listed;
    for (const CCommandText& text : kTexts) {
        listed.insert(text.nID);
    }
    for (const CMenuPopup& popup : GetMainMenu()) {
        for (const CMenuEntry& entry : popup.aEntries) {
            if (entry.pszText != nullptr) {
                EXPECT_TRUE(listed.count(entry.nID)) << "menu entry " << entry.nID;
            }
        }
    }
    for (const CToolbarButton& button : GetMainToolbar()) {
        if (button.nID != 0) {
            EXPECT_TRUE(listed.count(button.nID)) << "toolbar button " << button.nID;
        }
    }

    QStatusBar* pBar = f.m_window.statusBar();
    for (const CCommandText& text : kTexts) {
        SCOPED_TRACE(text.nID);
        const std::string strPrompt = LoadPrompt(static_cast<unsigned>(text.nID));
        if (text.pszPrompt == nullptr) {
            EXPECT_FALSE(strPrompt.empty());
        } else {
            EXPECT_EQ(strPrompt, text.pszPrompt);
        }
        if (text.pszTooltip != nullptr) {
            EXPECT_EQ(LoadTooltip(static_cast<unsigned>(text.nID)), text.pszTooltip);
        }
        QAction* pAction = f.m_window.GetAction(text.nID);
        if (pAction == nullptr) {
            pAction = f.m_window.findChild<QAction*>(QString::number(text.nID));
        }
        if (pAction == nullptr) {
            // A recent-file entry beyond the one file in the list.
            EXPECT_GT(text.nID, ID_FILE_MRU_FILE1);
            continue;
        }
        EXPECT_EQ(pAction->statusTip().toStdString(), strPrompt);
        // Resting on the entry or the button shows the prompt in the status bar.
        pBar->clearMessage();
        pAction->showStatusText(&f.m_window);
        EXPECT_EQ(pBar->currentMessage().toStdString(), strPrompt);
        if (IsOnToolbar(text.nID)) {
            EXPECT_EQ(pAction->toolTip().toStdString(), text.pszTooltip);
        }
    }
}

} // namespace
} // namespace mirelo::test
