// Template numbers and control identifiers of the five effect parameter dialogs; their
// templates are defined in EffectDialogs.cpp.
#pragma once

#include "res/DialogTemplate.h"

namespace mirelo {

enum EEffectDialogID : int {
    IDD_VOICE_CHANGER = 134,
    IDD_TREMOLO = 135,
    IDD_VIBRATO = 136,
    IDD_CHORUS = 137,
    IDD_ECHO = 138,
};

enum EEffectControlID : int {
    IDC_VOICE_RATIO = 1000,
    IDC_VOICE_RATIO_SPIN = 1010,
    IDC_FREQUENCY = 1011,
    IDC_FREQUENCY_SPIN = 1012,
    // The chorus's ratio sits under the numbers the other templates give their frequency:
    // identifiers are unique within one template only.
    IDC_CHORUS_RATIO = 1011,
    IDC_CHORUS_RATIO_SPIN = 1012,
    IDC_TREMOLO_LEVEL = 1013,
    IDC_TREMOLO_LEVEL_SPIN = 1014,
    IDC_AMPLITUDE_SPIN = 1015,
    IDC_AMPLITUDE = 1016,
    IDC_MIX_LEVEL = 1021,
    IDC_MIX_LEVEL_SPIN = 1022,
    IDC_ECHO_COUNT = 1027,
    IDC_ECHO_COUNT_SPIN = 1028,
};

extern const CDialogTemplate g_dlgEcho;
extern const CDialogTemplate g_dlgVibrato;
extern const CDialogTemplate g_dlgChorus;
extern const CDialogTemplate g_dlgTremolo;
extern const CDialogTemplate g_dlgVoiceChanger;

} // namespace mirelo
