// The list of every dialog template of the program, for FindDialogTemplate. Each template is
// defined in the file of its dialog's resources and named here.
#pragma once

#include <span>

#include "res/DialogTemplate.h"

namespace mirelo {

std::span<const CDialogTemplate* const> AllDialogTemplates();

} // namespace mirelo
