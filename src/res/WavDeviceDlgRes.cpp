// The device dialog's template: the input list above the output list, OK and Cancel beside.

#include "res/DialogTemplates.h"
#include "res/ResourceIds.h"

namespace mirelo {

namespace {

const CDialogItem kItems[] = {
    {-1, EControlKind::StaticText, "ＷＡＶ入力デバイス", 7, 7, 80, 8},
    {IDC_WAVE_IN_DEVICES, EControlKind::DropDownList, "", 7, 17, 119, 60},
    {-1, EControlKind::StaticText, "ＷＡＶ出力デバイス", 7, 36, 80, 8},
    {IDC_WAVE_OUT_DEVICES, EControlKind::DropDownEdit, "", 7, 48, 119, 60},
    {1, EControlKind::DefaultButton, "OK", 130, 7, 50, 14},
    {2, EControlKind::Button, "ｷｬﾝｾﾙ", 130, 24, 50, 14},
};

} // namespace

extern const CDialogTemplate g_dlgWavDevice = {
    IDD_WAVE_DEVICE, "WAVデバイス", 187, 77, "ＭＳ Ｐゴシック", 9, kItems,
};

} // namespace mirelo
