// The text of Mirelo's desktop entry, the same one that is installed, with "{EXEC}" where the
// program's command goes.
#pragma once

namespace mirelo {

const char* GetDesktopEntryTemplate();

} // namespace mirelo
