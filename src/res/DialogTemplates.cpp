#include "res/DialogTemplates.h"

#include <array>

namespace mirelo {

std::span<const CDialogTemplate* const> AllDialogTemplates() {
    static const std::array<const CDialogTemplate*, 0> templates = {};
    return templates;
}

} // namespace mirelo
