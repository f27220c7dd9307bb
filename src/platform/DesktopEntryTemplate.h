// The text of Mirelo's desktop entry, the same one that is installed, with "{EXEC}" where the
// program's command goes; and its scalable icon (SVG), the one installed in the hicolor theme.
#pragma once

namespace mirelo {

const char* GetDesktopEntryTemplate();
const char* GetDesktopIcon();

} // namespace mirelo
