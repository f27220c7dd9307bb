#include "res/DialogTemplates.h"

#include <array>

namespace mirelo {

extern const CDialogTemplate g_dlgWavDevice;

std::span<const CDialogTemplate* const> AllDialogTemplates() {
    static const std::array<const CDialogTemplate*, 1> templates = {
        &g_dlgWavDevice,
    };
    return templates;
}

} // namespace mirelo
