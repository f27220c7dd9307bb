/*
 * Stores the program's texts in one table and looks them up by identifier. The rows are checked
 * for duplicate identifiers while compiling, then copied into a map on the first lookup, and
 * LoadString answers from that map from then on. LoadPrompt and LoadTooltip take the way through
 * the resource module instead, whose own LoadString leads back to this table. Nothing changes the
 * map after it is built, so returned references stay good while the program runs.
 */
#include "res/Strings.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "res/CommandIds.h"
#include "res/ResourceModule.h"

namespace mirelo {

namespace {

// A plain pair, so that the table can be a compile-time constant. The text points to a string
// literal and is not owned; it must not be null, because Table() makes a std::string from it.
struct CEntry {
    unsigned uID;
    const char* pszText;
};

// Rows may stand in any order, since lookups go through the map. %1, %2 and %3 mark the places of
// arguments, and a translation may move them but must keep their numbers; in "%1%" the last sign
// is a literal percent. The IDR_MAINFRAME text is seven fields parted by line breaks, read by
// position, so its empty second field has to stay. The limit 4294967258 is written out in two
// messages, for saving and for copying, and must be changed in both.
constexpr CEntry kEntries[] = {
    {IDR_MAINFRAME,
     "Mirelo\n\nMirelo\nWindows Files (*.wav)\n.WAV\nMirelo.Document\nMirelo Document"},
    {AFX_IDS_APP_TITLE, "Mirelo"},
    {IDS_RECORD_ZERO, "０は無効です。"},
    {IDS_RECORD_NOT_NUMBER, "録音時間を数値で入力してください。"},
    {AFX_IDP_PARSE_INT, "整数を入力してください。"},
    {AFX_IDP_PARSE_REAL, "数値を入力してください。"},
    {AFX_IDP_PARSE_REAL_RANGE, "%1 から %2 迄の数値を入力してください。"},
    {AFX_IDS_UNTITLED, "無題のﾌｧｲﾙ"},
    {AFX_IDP_FILE_NOT_FOUND, "%1 が見つかりません。"},
    {AFX_IDP_FAILED_TO_OPEN_DOC, "%1 を開くことができません。"},
    {AFX_IDP_ASK_TO_SAVE, "%1 への変更を保存しますか？"},
    {AFX_IDP_UNREG_DONE,
     "System registry entries have been removed and the INI file (if any) was deleted."},
    {AFX_IDP_UNREG_FAILURE, "Not all of the system registry entries (or INI file) were removed."},
    {IDS_RECORD_TOO_LONG, "録音時間が長すぎます。"},
    {IDS_UNDO_WRITE_FAILED, "元に戻すためのファイル %1 を書き込めません。操作を中止しました。"},
    {IDS_EFFECT_FAILED, "効果を適用できませんでした。"},
    {IDS_NOT_WAV_FILE, "%1 は WAV ファイルではありません。"},
    {IDS_UNREADABLE_FORMAT,
     "%1 は読み込めない形式です。8 ビットまたは 16 ビット、モノラルまたはステレオの PCM WAV "
     "ファイルを選んでください。"},
    {IDS_TRUNCATED_DATA,
     "%1 のデータを最後まで読み込めません。ファイルが壊れている可能性があります。"},
    {IDS_NO_MEMORY_TO_READ, "%1 を読み込むためのメモリが足りません。"},
    {IDS_SAVE_FAILED, "%1 に保存できませんでした。"},
    {IDS_SAVE_WAV_ONLY, "WAV ファイル (.wav) としてのみ保存できます。"},
    {AFX_IDS_IDLEMESSAGE, "ﾍﾙﾌﾟを表示するには [F1] を押してください。"},
    {ID_INDICATOR_TIME, "999.999mS"},
    {ID_INDICATOR_FREQUENCY, "9999999Hz"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {IDS_ABOUT_VERSION, "Mirelo Version 1.2"},
    {IDS_HELP_TITLE, "Mirelo ﾍﾙﾌﾟ"},
    {IDS_WHATS_THIS_PANEL, "録音の長さ、ｻﾝﾌﾟﾘﾝｸﾞ周波数、ﾁｬﾝﾈﾙ数、ﾋﾞｯﾄ数を選びます。"
                           "下には開いているｻｳﾝﾄﾞの形式と大きさが表示されます。"},
    // command prompts and tooltips
    {ID_FILE_NEW, "新規にﾌｧｲﾙを作成\n新規ﾌｧｲﾙ"},
    {ID_FILE_OPEN, "既存のﾌｧｲﾙを開く\n開く"},
    {ID_FILE_SAVE, "作業中のﾌｧｲﾙを上書きして保存\n保存"},
    {ID_FILE_SAVE_AS, "作業中のﾌｧｲﾙを新しい名前で保存\n名前を付けて保存"},
    {ID_FILE_PRINT, "作業中のﾌｧｲﾙを印刷\n印刷"},
    {ID_FILE_PRINT_PREVIEW, "印刷ｲﾒｰｼﾞを表示\n印刷ﾌﾟﾚﾋﾞｭｰ"},
    {ID_FILE_PAGE_LAYOUT, "印刷のﾍﾟｰｼﾞﾚｱｳﾄを設定\nﾍﾟｰｼﾞﾚｱｳﾄ"},
    {ID_FILE_MRU_FILE1, "指定のﾌｧｲﾙを開く"},
    {ID_FILE_MRU_FILE1 + 1, "指定のﾌｧｲﾙを開く"},
    {ID_FILE_MRU_FILE1 + 2, "指定のﾌｧｲﾙを開く"},
    {ID_FILE_MRU_FILE1 + 3, "指定のﾌｧｲﾙを開く"},
    {ID_FILE_MRU_FILE1 + 4, "指定のﾌｧｲﾙを開く"},
    {ID_FILE_MRU_FILE1 + 5, "指定のﾌｧｲﾙを開く"},
    {ID_FILE_MRU_FILE1 + 6, "指定のﾌｧｲﾙを開く"},
    {ID_FILE_MRU_FILE1 + 7, "指定のﾌｧｲﾙを開く"},
    {ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示\n終了"},
    {ID_EDIT_UNDO, "直前に行った動作を元に戻す\n元に戻す"},
    {ID_EDIT_REDO, "取り消した動作をやり直す\nやり直し"},
    {ID_EDIT_DELETE, "指定した範囲を削除\n削除"},
    {ID_EDIT_CUT, "指定した範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに移動\n切り取り"},
    {ID_EDIT_COPY, "指定した範囲をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ\nｺﾋﾟｰ"},
    {ID_EDIT_PASTE, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞのｻｳﾝﾄﾞをｶｰｿﾙの位置に挿入、または指定した範囲と置き換え\n貼り付け"},
    {ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾂｰﾙ ﾊﾞｰの表示切り替え"},
    {ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示切り替え"},
    {ID_EFFECT_REVERSE, "逆転する\n逆転"},
    {ID_EFFECT_ECHO, "エコーをかける\nエコー"},
    {ID_PCM_DEVICE, "録音と再生に使うﾃﾞﾊﾞｲｽを選ぶ\nPCMﾃﾞﾊﾞｲｽ"},
    {ID_PCM_RECORD, "録音を開始\n録音"},
    {ID_PCM_PLAY, "再生を開始\n再生"},
    {ID_PCM_STOP, "録音・再生を停止\n停止"},
    {ID_HELP_FINDER, "ﾍﾙﾌﾟのﾄﾋﾟｯｸを表示\nﾄﾋﾟｯｸの検索"},
    {ID_APP_ABOUT, "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報"},
    {ID_CONTEXT_HELP, "ﾎﾞﾀﾝやﾒﾆｭｰの説明を表示\nﾍﾙﾌﾟ"},
    {IDS_UNDO_READ_FAILED, "元に戻せませんでした。"},
    {IDS_REDO_READ_FAILED, "やり直せませんでした。"},
    {IDS_RECOVER_ASK,
     "前回、保存されていない変更を残したまま Mirelo が終了しました。復元しますか？\n\n%1"},
    {IDS_RECOVER_FILE_CHANGED, "%1 はその後変更されています。無題のﾌｧｲﾙとして復元します。"},
    {IDS_RECOVER_FAILED, "保存されていない変更を復元できませんでした。"},
    {IDS_RECORD_DEVICE_FAILED, "録音デバイス「%1」を開けませんでした。"},
    {IDS_PLAY_DEVICE_FAILED, "再生デバイス「%1」を開けませんでした。"},
    {IDS_PLAYING_TIME, "再生中 %1 秒"},
    {IDS_RECORDING_TIME, "録音中 %1 秒"},
    {IDS_ACCESS_VIEW_NAME, "波形"},
    {IDS_ACCESS_NO_SOUND, "サウンドなし"},
    {IDS_ACCESS_SELECTION, "選択範囲 %1 秒から %2 秒間、ズーム レベル %3"},
    {IDS_ACCESS_CURSOR, "カーソル %1 秒、ズーム レベル %2"},
    {IDS_LOADING_PROGRESS, "読み込み中 %1%"},
    {IDS_WAVE_INVALHANDLE, "pecified device handle is invalid."},
    {IDS_WAVE_NODRIVER, "No device driver is present."},
    {IDS_WAVE_NOMEM, "Unable to allocate or lock memory."},
    {IDS_WAVE_MAPPER, "Wave Mapper"},
    {IDS_SAVE_REASON_NO_SPACE, "ディスクの空き容量が足りません。"},
    {IDS_SAVE_REASON_NO_PERMISSION, "書き込む権限がありません。"},
    {IDS_SAVE_REASON_READ_ONLY, "読み取り専用のファイルシステムです。"},
    {IDS_SAVE_REASON_NO_FOLDER, "保存先のフォルダーがありません。"},
    {IDS_SAVE_REASON_NAME_TOO_LONG, "ファイル名が長すぎます。"},
    {IDS_SAVE_REASON_NOT_A_FILE, "保存先が通常のファイルではありません。"},
    {IDS_SAVE_REASON_TOO_LARGE,
     "サウンドが大きすぎて WAV ファイルに収まりません (データはほかのチャンクと合わせて 4294967258 "
     "バイトまで)。"},
    {IDS_SAVE_REASON_FOREIGN_LINK,
     "保存先は、誰でも書き込めるフォルダーにある他のユーザーのシンボリックリンクです。"},
    {IDS_SAVE_REASON_INPUT_CHANGED,
     "読み込んだ後に元のファイルが変更されました。混ざった内容を保存しないよう中止しました。"},
    {IDS_SAVE_KEPT_IN_TEMP, "保存した内容は %1 に残してあります。"},
    {IDS_SAVE_FINISHED_AT_START, "前回中断された %1 の保存を完了しました。"},
    {IDS_SAVE_NOT_FINISHED_AT_START,
     "前回中断された %1 の保存を完了できませんでした。保存した内容は %2 に残してあります。"},
    {IDS_NO_SOUND_IN_FILE, "%1 にはサウンドが入っていません。"},
    {IDS_CLIP_COPY_TOO_LARGE,
     "指定した範囲が大きすぎて WAV ファイルに収まらないため、コピーできません (データは "
     "4294967258 バイトまで)。"},
    {IDS_CLIP_COPY_FAILED, "クリップボードにサウンドを置けませんでした。"},
    {IDS_CLIP_NO_SOUND, "クリップボードにサウンド (audio/wav) がありません。"},
    {IDS_CLIP_UNREADABLE,
     "クリップボードの内容は読み込めない形式です。8 ビットまたは 16 ビット、モノラルまたはステレオ"
     "の PCM WAV のサウンドだけを貼り付けられます。"},
    {IDS_CLIP_TRUNCATED, "クリップボードのサウンドは途中で切れています "
                         "(データが宣言より短い)。貼り付けを中止しました。"},
    {IDS_CLIP_EMPTY, "クリップボードのサウンドにはデータがありません。"},
    {IDS_CLIP_NO_MEMORY, "クリップボードのサウンドを貼り付けるためのメモリが足りません。"},
    {IDS_CLIP_FORMAT_DIFFERS,
     "クリップボードのサウンド (%1) はこのサウンド (%2) と形式が違うため、貼り付けられません。"
     "同じ形式に変換してから貼り付けてください。"},
    {IDS_CLIP_FORMAT, "%1 Hz、%2 ビット、%3"},
    {IDS_CLIP_MONO, "モノラル"},
    {IDS_CLIP_STEREO, "ステレオ"},
    {IDS_CLIP_PASTE_TOO_LARGE,
     "貼り付けると WAV ファイルに収まらない大きさになるため、中止しました。"},
    {IDS_CLIP_PASTE_BUSY, "録音中または再生中は貼り付けられません。"},
    {IDS_TOO_MANY_CHANNELS,
     "%1 は %2 チャンネルのファイルです。モノラルかステレオのファイルを選んでください。"},
    {IDS_OPENED_CONVERTED,
     "%1 は %2 のファイルです。16 ビットに変換して開きました。元のファイルは上書きしません。"},
    {IDS_SOUND_TOO_LARGE,
     "%1 のサウンドは 16 ビットで %2 バイトになり、開ける大きさの上限 %3 バイトを超えています。"},
    {IDS_NOT_OVER_SOURCE,
     "%1 は変換して開いた元のファイルです。上書きせず、別の名前の WAV ファイルとして保存して"
     "ください。"},
    {IDS_CLI_NEEDS_CONVERT,
     "%1 は %2 のファイルです。16 ビットに変換するには --convert を付けてください。"},
    {IDS_FORMAT_PCM, "%1 ビット PCM"},
    {IDS_FORMAT_FLOAT, "%1 ビット浮動小数点"},
    {IDS_FORMAT_FLAC, "FLAC"},
    {IDS_FORMAT_FLAC_BITS, "%1 ビット FLAC"},
    {IDS_FORMAT_MP3, "MP3"},
    {IDS_FORMAT_VORBIS, "Ogg Vorbis"},
    {IDS_FORMAT_OPUS, "Opus"},
    {ID_INDICATOR_SOURCE, "64 ビット浮動小数点"},
    {IDS_RECORD_DEVICE_STOPPED,
     "入力デバイスが %1 秒で停止したため、録音を終了しました。録音できた部分は残してあります。"},
    {IDS_CURSOR_TIME, "カーソル %1 秒"},
    {ID_VIEW_ZOOM_IN, "波形を拡大して表示\n拡大"},
    {ID_VIEW_ZOOM_OUT, "波形を縮小して表示\n縮小"},
    {ID_VIEW_ZOOM_RESET, "詳細表示を元の倍率 (1 ﾌﾚｰﾑ 2 ﾋﾟｸｾﾙ) に戻す\n元の倍率"},
    {ID_VIEW_ZOOM_SELECTION, "選択範囲全体が見える倍率で表示\n選択範囲に合わせる"},
    {IDS_PRINT_NO_ROOM,
     "余白と分解能の設定では印刷できません。ﾍﾟｰｼﾞﾚｱｳﾄの設定を確認してください。"},
    {IDS_PRINT_MANY_PAGES, "%1 ページになります。印刷しますか？"},
    {IDS_PRINT_PAGE_OF, "ﾍﾟｰｼﾞ %1 / %2"},
    {IDS_PRINT_PAGES_OF, "ﾍﾟｰｼﾞ %1-%2 / %3"},
};

// Collects the identifiers, sorts them and looks for equal neighbours. Sorting brings duplicates
// together wherever they stand in the table: 30001, 30300, 30001 becomes 30001, 30001, 30300, and
// the first pair is found.
constexpr bool HasUniqueIds() {
    // The identifiers are copied because kEntries is constant and cannot be sorted itself. The
    // array's size follows the table, so new rows are covered without a change here.
    std::array<unsigned, std::size(kEntries)> aIds{};
    for (std::size_t i = 0; i < aIds.size(); ++i) {
        aIds[i] = kEntries[i].uID;
    }
    std::sort(aIds.begin(), aIds.end());
    // adjacent_find returns the end when no two neighbours are equal, so true means that each
    // identifier occurs once.
    return std::adjacent_find(aIds.begin(), aIds.end()) == aIds.end();
}
// Stops the build on a clash. Without it the mistake would go unnoticed, as the map would keep the
// first text and drop the second.
static_assert(HasUniqueIds(), "two strings share an identifier");

// The map is a local static, built on the first call and by one thread even if several arrive
// together. A lookup made while other globals are still being initialized therefore finds it
// filled.
const std::map<unsigned, std::string>& Table() {
    // Filling a local map inside a lambda lets the finished table be const.
    static const std::map<unsigned, std::string> table = [] {
        std::map<unsigned, std::string> m;
        for (const CEntry& e : kEntries) {
            // Copies the text into a std::string, which is what lets LoadString return a reference
            // instead of making a new string at each call. emplace leaves an existing key alone.
            m.emplace(e.uID, e.pszText);
        }
        return m;
    }();
    return table;
}

} // namespace

// Callers may keep the reference, or a c_str() taken from it, as GetPrintTexts does. An unknown
// identifier is not reported: it looks the same as a row with an empty text, so a forgotten row
// shows up as a blank in the window.
const std::string& LoadString(unsigned uID) {
    // Static so that the reference to it outlives the call; a local or temporary string would be
    // gone by the time the caller read it.
    static const std::string strEmpty;
    auto it = Table().find(uID);
    // Both calls of Table() give the same map, so the iterator and the end can be compared.
    return it == Table().end() ? strEmpty : it->second;
}

} // namespace mirelo

namespace mirelo {

// Asks ProgramResources directly, so the answer does not depend on which module was set with
// AfxSetResourceModule. CProgramResources does not override this method or LoadTooltip; both come
// from its base class. The result is returned by value because it is a part of a stored text, not
// a whole one.
std::string LoadPrompt(unsigned uCommandID) {
    return ProgramResources().LoadPrompt(uCommandID);
}

// The counterpart for the part after the line break. A row without one, such as ID_FILE_MRU_FILE1,
// holds prompt text alone, so a command that needs a tooltip must have both parts in its row.
std::string LoadTooltip(unsigned uCommandID) {
    return ProgramResources().LoadTooltip(uCommandID);
}

} // namespace mirelo
