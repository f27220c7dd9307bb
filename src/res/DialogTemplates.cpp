#include "res/DialogTemplates.h"

#include <array>

#include "res/EffectDialogs.h"

namespace mirelo {

std::span<const CDialogTemplate* const> AllDialogTemplates() {
    static const std::array<const CDialogTemplate*, 5> templates = {
        &g_dlgVoiceChanger, &g_dlgTremolo, &g_dlgVibrato, &g_dlgChorus, &g_dlgEcho,
    };
    return templates;
}

} // namespace mirelo
