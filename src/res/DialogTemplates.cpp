#include "res/DialogTemplates.h"

#include <array>

#include "res/AppDialogs.h"

namespace mirelo {

std::span<const CDialogTemplate* const> AllDialogTemplates() {
    static const std::array<const CDialogTemplate*, 2> templates = {
        &g_dlgAbout,
        &g_dlgRecordPanel,
    };
    return templates;
}

} // namespace mirelo
