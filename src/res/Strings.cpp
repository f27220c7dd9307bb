#include "res/Strings.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "res/CommandIds.h"
#include "res/ResourceModule.h"

namespace mirelo {

namespace {

struct CEntry {
    unsigned nID;
    const char* pszText;
};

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
    {57600, "新規にﾌｧｲﾙを作成\n新規ﾌｧｲﾙ"},
    {57601, "既存のﾌｧｲﾙを開く\n開く"},
    {57603, "作業中のﾌｧｲﾙを上書きして保存\n保存"},
    {57604, "作業中のﾌｧｲﾙを新しい名前で保存\n名前を付けて保存"},
    {57607, "作業中のﾌｧｲﾙを印刷\n印刷"},
    {57609, "印刷ｲﾒｰｼﾞを表示\n印刷ﾌﾟﾚﾋﾞｭｰ"},
    {32895, "印刷のﾍﾟｰｼﾞﾚｱｳﾄを設定\nﾍﾟｰｼﾞﾚｱｳﾄ"},
    {57616, "指定のﾌｧｲﾙを開く"},
    {57617, "指定のﾌｧｲﾙを開く"},
    {57618, "指定のﾌｧｲﾙを開く"},
    {57619, "指定のﾌｧｲﾙを開く"},
    {57620, "指定のﾌｧｲﾙを開く"},
    {57621, "指定のﾌｧｲﾙを開く"},
    {57622, "指定のﾌｧｲﾙを開く"},
    {57623, "指定のﾌｧｲﾙを開く"},
    {57665, "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示\n終了"},
    {57643, "直前に行った動作を元に戻す\n元に戻す"},
    {57644, "取り消した動作をやり直す\nやり直し"},
    {32785, "指定した範囲を削除\n削除"},
    {59392, "ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾂｰﾙ ﾊﾞｰの表示切り替え"},
    {59393, "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示切り替え"},
    {32780, "逆転する\n逆転"},
    {32779, "エコーをかける\nエコー"},
    {32784, "録音と再生に使うﾃﾞﾊﾞｲｽを選ぶ\nPCMﾃﾞﾊﾞｲｽ"},
    {32771, "録音を開始\n録音"},
    {32772, "再生を開始\n再生"},
    {32773, "録音・再生を停止\n停止"},
    {57667, "ﾍﾙﾌﾟのﾄﾋﾟｯｸを表示\nﾄﾋﾟｯｸの検索"},
    {57664, "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報"},
    {57669, "ﾎﾞﾀﾝやﾒﾆｭｰの説明を表示\nﾍﾙﾌﾟ"},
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
    {IDS_RECORD_DEVICE_STOPPED,
     "入力デバイスが %1 秒で停止したため、録音を終了しました。録音できた部分は残してあります。"},
};

constexpr bool HasUniqueIds() {
    std::array<unsigned, std::size(kEntries)> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ids[i] = kEntries[i].nID;
    }
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}
static_assert(HasUniqueIds(), "two strings share an identifier");

const std::map<unsigned, std::string>& Table() {
    static const std::map<unsigned, std::string> table = [] {
        std::map<unsigned, std::string> m;
        for (const CEntry& e : kEntries) {
            m.emplace(e.nID, e.pszText);
        }
        return m;
    }();
    return table;
}

} // namespace

const std::string& LoadString(unsigned nID) {
    static const std::string empty;
    auto it = Table().find(nID);
    return it == Table().end() ? empty : it->second;
}

} // namespace mirelo

namespace mirelo {

std::string LoadPrompt(unsigned nCommandID) {
    return ProgramResources().LoadPrompt(nCommandID);
}

std::string LoadTooltip(unsigned nCommandID) {
    return ProgramResources().LoadTooltip(nCommandID);
}

} // namespace mirelo
