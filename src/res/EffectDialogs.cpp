/*
 * Lays out the five effect dialogs as constant tables of controls, checks at compile time that no
 * table uses an identifier twice, and then wraps each table in a template with its title and size.
 * The templates share one font and point size. They hold no values: the edit fields start empty
 * and are left for the dialogs' own code to fill.
 */
#include "res/EffectDialogs.h"

#include "res/TemplateShorthand.h"

namespace mirelo {

namespace {

using namespace templates;

// Identifiers 1 and 2 are the usual IDOK and IDCANCEL. The spin lies within its field's right end:
// the mix level field runs from 63 to 103 and its spin from 91 to 100.
constexpr CDialogItem kEchoItems[] = {
    {1, OK, "OK", 118, 6, 50, 14},
    {2, BUTTON, "ｷｬﾝｾﾙ", 118, 23, 50, 14},
    {-1, TEXT, "ﾐｯｸｽﾚﾍﾞﾙ(&M)", 14, 17, 39, 8},
    {IDC_MIX_LEVEL, EDIT, "", 63, 15, 40, 14},
    {IDC_MIX_LEVEL_SPIN, SPIN, "", 91, 13, 9, 21},
    {-1, GROUP, "パラメーター", 6, 3, 108, 59},
    {-1, TEXT, "ｴｺｰ回数(&T)", 15, 39, 35, 8},
    {IDC_ECHO_COUNT, EDIT, "", 62, 35, 40, 14},
    {IDC_ECHO_COUNT_SPIN, SPIN, "", 93, 41, 9, 14},
};

constexpr CDialogItem kVibratoItems[] = {
    {-1, TEXT, "振幅(&A)", 13, 20, 24, 8},
    {IDC_AMPLITUDE, EDIT, "", 45, 18, 36, 14},
    {IDC_AMPLITUDE_SPIN, SPIN, "", 69, 15, 9, 14},
    {-1, TEXT, "周波数(&F)", 12, 41, 30, 8},
    {IDC_FREQUENCY, EDIT, "", 45, 38, 36, 14},
    {IDC_FREQUENCY_SPIN, SPIN, "", 69, 31, 9, 27},
    {1, OK, "OK", 107, 8, 50, 14},
    {2, BUTTON, "ｷｬﾝｾﾙ", 107, 25, 50, 14},
    {-1, GROUP, "パラメーター", 4, 4, 98, 57},
    {-1, TEXT, "Hz", 85, 40, 8, 8},
};

// IDC_MIX_LEVEL and its spin occur in the echo dialog too. An identifier has to be unique only
// within its own template.
constexpr CDialogItem kChorusItems[] = {
    {-1, TEXT, "周波数倍率(&F)", 12, 20, 44, 8},
    {IDC_CHORUS_RATIO, EDIT, "", 62, 16, 40, 14},
    {IDC_CHORUS_RATIO_SPIN, SPIN, "", 93, 10, 9, 26},
    {-1, TEXT, "ﾐｯｸｽﾚﾍﾞﾙ(&M)", 14, 40, 39, 8},
    {IDC_MIX_LEVEL, EDIT, "", 63, 38, 40, 14},
    {IDC_MIX_LEVEL_SPIN, SPIN, "", 91, 36, 9, 21},
    {1, OK, "OK", 117, 5, 50, 14},
    {2, BUTTON, "ｷｬﾝｾﾙ", 117, 22, 50, 14},
    {-1, GROUP, "パラメーター", 5, 5, 108, 61},
};

constexpr CDialogItem kTremoloItems[] = {
    {-1, TEXT, "ﾄﾚﾓﾛ周波数(&F)", 18, 17, 46, 8},
    {IDC_FREQUENCY, EDIT, "", 66, 14, 36, 14},
    {IDC_FREQUENCY_SPIN, SPIN, "", 90, 1, 10, 33},
    {-1, TEXT, "ﾄﾚﾓﾛﾚﾍﾞﾙ(&L)", 19, 36, 39, 8},
    {IDC_TREMOLO_LEVEL, EDIT, "", 66, 33, 36, 14},
    {IDC_TREMOLO_LEVEL_SPIN, SPIN, "", 91, 32, 10, 25},
    {1, OK, "OK", 130, 7, 50, 14},
    {2, BUTTON, "ｷｬﾝｾﾙ", 130, 24, 50, 14},
    {-1, GROUP, "パラメーター", 8, 4, 116, 49},
    {-1, TEXT, "Hz", 106, 16, 8, 8},
};

// The field has no label of its own; the title of the group box says what the number is.
constexpr CDialogItem kVoiceChangerItems[] = {
    {1, OK, "OK", 97, 9, 50, 14},
    {2, BUTTON, "ｷｬﾝｾﾙ", 97, 26, 50, 14},
    {IDC_VOICE_RATIO, EDIT, "", 36, 17, 40, 14},
    {IDC_VOICE_RATIO_SPIN, SPIN, "", 66, 11, 9, 26},
    {-1, GROUP, "周波数倍率", 5, 4, 87, 37},
};

// The labels repeat -1 in these tables and still pass, so the check does not count that value. It
// needs the tables to be constexpr; a plain const table with contents unknown to the compiler
// could not be tested here.
static_assert(HasUniqueControlIds(kEchoItems) && HasUniqueControlIds(kVibratoItems) &&
                  HasUniqueControlIds(kChorusItems) && HasUniqueControlIds(kTremoloItems) &&
                  HasUniqueControlIds(kVoiceChangerItems),
              "two controls of an effect dialog share an identifier");

} // namespace

// The width must take in the buttons: here they end at 118 + 50 = 168 of 175.
const CDialogTemplate g_dlgEcho = {IDD_ECHO, "ｴｺｰ", 175, 69, kFont, kPoints, kEchoItems};
const CDialogTemplate g_dlgVibrato = {IDD_VIBRATO, "ﾋﾞﾌﾞﾗｰﾄ", 163,          67,
                                      kFont,       kPoints,   kVibratoItems};
const CDialogTemplate g_dlgChorus = {IDD_CHORUS, "ｺｰﾗｽ", 171, 75, kFont, kPoints, kChorusItems};
const CDialogTemplate g_dlgTremolo = {IDD_TREMOLO, "ﾄﾚﾓﾛ", 187, 61, kFont, kPoints, kTremoloItems};
const CDialogTemplate g_dlgVoiceChanger = {IDD_VOICE_CHANGER, "ボイスチェンジャー", 154, 49, kFont,
                                           kPoints,           kVoiceChangerItems};

} // namespace mirelo
