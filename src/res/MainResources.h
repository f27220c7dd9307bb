// The main window's resources: menu 128, accelerator table 128 and toolbar 128, and the status
// bar's panes.
#pragma once

#include <span>

#include "platform/MenuResources.h"

namespace mirelo {

std::span<const CMenuPopup> GetMainMenu();
std::span<const CAccelerator> GetMainAccelerators();
std::span<const CToolbarButton> GetMainToolbar();

// The status bar's panes after the prompt pane, by identifier; each pane is as wide as the
// string of its identifier.
std::span<const int> GetStatusIndicators();

} // namespace mirelo
