#include "res/Strings.h"

#include <map>

namespace mirelo {

namespace {

const std::map<unsigned, std::string>& Table() {
    static const std::map<unsigned, std::string> table = {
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
        {IDS_UNDO_READ_FAILED, "元に戻せませんでした。"},
        {IDS_WAVE_INVALHANDLE, "pecified device handle is invalid."},
        {IDS_WAVE_NODRIVER, "No device driver is present."},
        {IDS_WAVE_NOMEM, "Unable to allocate or lock memory."},
        {IDS_WAVE_MAPPER, "Wave Mapper"},
    };
    return table;
}

} // namespace

const std::string& LoadString(unsigned nID) {
    static const std::string empty;
    auto it = Table().find(nID);
    return it == Table().end() ? empty : it->second;
}

} // namespace mirelo
