/*
 * Keeps the main window's menus, keyboard shortcuts, toolbar and status bar panes as constant
 * tables and hands them out as spans. Menu, key and button rows refer to a command by its
 * identifier alone, so one command can be reached in several ways without the tables knowing what
 * it does. The arrays have static storage, so a span stays valid after its getter returns.
 */
#include "res/MainResources.h"

#include "res/CommandIds.h"

namespace mirelo {

namespace {

// A separator is command 0 with no text. kToolbar writes the same pair out for its gaps, because
// its rows are of another type.
constexpr CMenuEntry kSep{0, nullptr};

// The text after the tab merely shows a shortcut; the key itself is bound in kAccelerators, so
// both must change together. ID_FILE_MRU_FILE1 begins a run of eight identifiers, up to + 7, that
// have prompts in the string table.
const CMenuEntry kFileMenu[] = {
    {ID_FILE_NEW, "新規作成(&N)\tCtrl+N"},
    {ID_FILE_OPEN, "開く(&O)...\tCtrl+O"},
    {ID_FILE_SAVE, "上書き保存(&S)\tCtrl+S"},
    {ID_FILE_SAVE_AS, "名前を付けて保存(&A)..."},
    kSep,
    {ID_FILE_PRINT, "印刷(&P)...\tCtrl+P"},
    {ID_FILE_PRINT_PREVIEW, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)"},
    {ID_FILE_PAGE_LAYOUT, "ﾍﾟｰｼﾞﾚｱｳﾄの設定(&U)"},
    kSep,
    {ID_FILE_MRU_FILE1, "最新のﾌｧｲﾙ", true},
    kSep,
    {ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"},
};

const CMenuEntry kEditMenu[] = {
    {ID_EDIT_UNDO, "元に戻す(&U)\tCtrl+Z"},
    {ID_EDIT_REDO, "やり直し(&R)\tCtrl+Y"},
    kSep,
    {ID_EDIT_CUT, "切り取り(&T)\tCtrl+X"},
    {ID_EDIT_COPY, "ｺﾋﾟｰ(&C)\tCtrl+C"},
    {ID_EDIT_PASTE, "貼り付け(&P)\tCtrl+V"},
    {ID_EDIT_DELETE, "削除(&D)\tDel"},
};

const CMenuEntry kViewMenu[] = {
    {ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰ(&T)"},
    {ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)"},
    kSep,
    {ID_VIEW_ZOOM_IN, "拡大(&I)\tCtrl++"},
    {ID_VIEW_ZOOM_OUT, "縮小(&O)\tCtrl+-"},
    {ID_VIEW_ZOOM_RESET, "元の倍率(&Z)\tCtrl+0"},
    {ID_VIEW_ZOOM_SELECTION, "選択範囲に合わせる(&E)\tCtrl+E"},
};

const CMenuEntry kEffectMenu[] = {
    {ID_EFFECT_REVERSE, "逆転再生(&R)"},
    kSep,
    {ID_EFFECT_ECHO, "ｴｺｰ(&E)"},
    {ID_EFFECT_VIBRATO, "ﾋﾞﾌﾞﾗｰﾄ(&B)"},
    {ID_EFFECT_CHORUS, "ｺｰﾗｽ(&C)"},
    {ID_EFFECT_TREMOLO, "ﾄﾚﾓﾛ(&T)"},
    kSep,
    {ID_EFFECT_VOICE_CHANGER, "ﾎﾞｲｽﾁｪﾝｼﾞｬｰ（&V)"},
};

const CMenuEntry kPcmMenu[] = {
    {ID_PCM_DEVICE, "PCMﾃﾞﾊﾞｲｽ(&D)"}, kSep, {ID_PCM_RECORD, "録音(&R)"}, {ID_PCM_PLAY, "再生(&P)"},
    {ID_PCM_STOP, "停止(&S)"},
};

const CMenuEntry kHelpMenu[] = {
    {ID_HELP_FINDER, "ﾄﾋﾟｯｸの検索(&H)"},
    kSep,
    {ID_APP_ABOUT, "ﾊﾞｰｼﾞｮﾝ情報 (&A)..."},
};

// The popups in bar order; each array must be defined above this point to be named here. The
// letters after & differ within each popup and across the bar, so a new entry needs a letter its
// neighbours do not use.
const CMenuPopup kMainMenu[] = {
    {"ﾌｧｲﾙ(&F)", kFileMenu},   {"編集(&E)", kEditMenu}, {"表示(&V)", kViewMenu},
    {"効果(&C)", kEffectMenu}, {"PCM(&P)", kPcmMenu},   {"ﾍﾙﾌﾟ(&H)", kHelpMenu},
};

// The flags after the key are Ctrl, Shift and Alt, in that order: {'Z', true, true, false} is
// Ctrl+Shift+Z and {VK_BACK, false, false, true} is Alt+Backspace. Several keys may lead to one
// command, but no key appears twice with the same flags.
const CAccelerator kAccelerators[] = {
    {'N', true, false, false, ID_FILE_NEW},
    {'O', true, false, false, ID_FILE_OPEN},
    {'S', true, false, false, ID_FILE_SAVE},
    {'P', true, false, false, ID_FILE_PRINT},
    {'Z', true, false, false, ID_EDIT_UNDO},
    {VK_BACK, false, false, true, ID_EDIT_UNDO},
    {'Y', true, false, false, ID_EDIT_REDO},
    {'Z', true, true, false, ID_EDIT_REDO},
    {VK_DELETE, false, false, false, ID_EDIT_DELETE},
    {VK_F1, false, false, false, ID_HELP},
    {VK_F1, false, true, false, ID_CONTEXT_HELP},
    {'C', true, false, false, ID_EDIT_COPY},
    {VK_INSERT, true, false, false, ID_EDIT_COPY},
    {'X', true, false, false, ID_EDIT_CUT},
    {VK_DELETE, false, true, false, ID_EDIT_CUT},
    {'V', true, false, false, ID_EDIT_PASTE},
    {VK_INSERT, false, true, false, ID_EDIT_PASTE},
    {VK_F6, false, false, false, ID_NEXT_PANE},
    {VK_F6, false, true, false, ID_PREV_PANE},
    // the detail pane's zoom
    {VK_ADD, true, false, false, ID_VIEW_ZOOM_IN},
    {VK_OEM_PLUS, true, false, false, ID_VIEW_ZOOM_IN},
    {VK_OEM_MINUS, true, false, false, ID_VIEW_ZOOM_OUT},
    {'0', true, false, false, ID_VIEW_ZOOM_RESET},
    {'E', true, false, false, ID_VIEW_ZOOM_SELECTION},
};

const CToolbarButton kToolbar[] = {
    {ID_FILE_NEW, "document-new"},
    {ID_FILE_OPEN, "document-open"},
    {ID_FILE_SAVE, "document-save"},
    {0, nullptr},
    {ID_EDIT_UNDO, "edit-undo"},
    {ID_EDIT_REDO, "edit-redo"},
    {0, nullptr},
    {ID_EDIT_CUT, "edit-cut"},
    {ID_EDIT_COPY, "edit-copy"},
    {ID_EDIT_PASTE, "edit-paste"},
    {0, nullptr},
    {ID_PCM_RECORD, "media-record"},
    {ID_PCM_PLAY, "media-playback-start"},
    {ID_PCM_STOP, "media-playback-stop"},
    {0, nullptr},
    {ID_FILE_PRINT, "document-print"},
    {ID_CONTEXT_HELP, "help-contextual"},
};

// An identifier added here also needs a sizing text in the string table, since LoadString gives an
// empty text for an unknown one and the pane takes its width from that text.
const int kIndicators[] = {ID_INDICATOR_SOURCE, ID_INDICATOR_TIME, ID_INDICATOR_FREQUENCY,
                           ID_INDICATOR_CAPS,   ID_INDICATOR_NUM,  ID_INDICATOR_SCRL};

} // namespace

// The span takes its length from the array, so a new row needs no count to be updated. The same
// holds for the three getters below.
std::span<const CMenuPopup> GetMainMenu() {
    return kMainMenu;
}
std::span<const CAccelerator> GetMainAccelerators() {
    return kAccelerators;
}
std::span<const CToolbarButton> GetMainToolbar() {
    return kToolbar;
}
std::span<const int> GetStatusIndicators() {
    return kIndicators;
}

} // namespace mirelo
