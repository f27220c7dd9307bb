#include "res/DialogTemplates.h"

#include <array>

#include "res/AppDialogs.h"
#include "res/EffectDialogs.h"

namespace mirelo {

extern const CDialogTemplate g_dlgWavDevice;

std::span<const CDialogTemplate* const> AllDialogTemplates() {
    static const std::array<const CDialogTemplate*, 8> templates = {
        &g_dlgAbout, &g_dlgRecordPanel, &g_dlgVoiceChanger, &g_dlgTremolo,
        &g_dlgVibrato, &g_dlgChorus, &g_dlgEcho, &g_dlgWavDevice,
    };
    return templates;
}

} // namespace mirelo
