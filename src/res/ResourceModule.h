// The program's resource module: this folder's strings, templates, main window resources,
// pictures, user guide and texts of printing, for the framework. Every program sets it with
// AfxSetResourceModule at its start.
#pragma once

#include "platform/ResourceModule.h"

namespace mirelo {

const CResourceModule& ProgramResources();

} // namespace mirelo
