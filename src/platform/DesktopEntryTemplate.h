// Mirelo's application id, the name of its desktop entry without ".desktop", which the
// software centres' metadata and a Wayland compositor (the window's app id) name too; the text
// of the entry, the same one that is installed, with "{EXEC}" where the program's command goes;
// and its scalable icon (SVG), the one installed in the hicolor theme.
#pragma once

namespace mirelo {

const char* GetApplicationId();
const char* GetDesktopEntryTemplate();
const char* GetDesktopIcon();

} // namespace mirelo
