// The program's dialog templates, by identifier.
#pragma once

#include "platform/DialogTemplate.h"

namespace mirelo {

// Null when no template has that identifier.
const CDialogTemplate* FindDialogTemplate(int nID);

} // namespace mirelo
