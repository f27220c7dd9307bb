// The list of every dialog template of the program, for FindDialogTemplate. Each template is
// defined in the file of its dialog's resources and named here under its number; two templates
// under one number stop the build.
#pragma once

#include <cstddef>
#include <span>

#include "res/DialogTemplate.h"

namespace mirelo {

std::span<const CDialogTemplate* const> AllDialogTemplates();
// The number the list gives the template at iIndex of AllDialogTemplates.
int ListedDialogTemplateId(std::size_t iIndex);

} // namespace mirelo
