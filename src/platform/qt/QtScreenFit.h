// Keeps the program's windows inside the available area of their screen. At a high scale
// factor the screen is small in logical pixels (1600 by 1000 device pixels at 2 are 800 by 500),
// so a window of a fixed first size would reach past it, with its status bar and scroll bar
// out of sight. A top-level window or dialog about to be shown is shrunk to the area (never
// below its minimum size, never grown) and moved inside it; its frame counts where the
// platform knows it by then. Menus, tooltips and other popups are left to Qt.
#pragma once

namespace mirelo {

// Makes every window of the program shown from now on fit its screen. Called once is enough;
// calling it again changes nothing.
void FitWindowsToScreen();

} // namespace mirelo
