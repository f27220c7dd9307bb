#include "res/DialogTemplates.h"

#include <array>

#include "res/AppDialogs.h"
#include "res/EffectDialogs.h"
#include "res/PrintDialogs.h"

namespace mirelo {

extern const CDialogTemplate g_dlgWavDevice;

std::span<const CDialogTemplate* const> AllDialogTemplates() {
    static const std::array<const CDialogTemplate*, 9> templates = {
        &g_dlgAbout,  &g_dlgRecordPanel, &g_dlgVoiceChanger, &g_dlgTremolo,    &g_dlgVibrato,
        &g_dlgChorus, &g_dlgEcho,        &g_dlgWavDevice,    &g_dlgPageLayout,
    };
    return templates;
}

} // namespace mirelo
