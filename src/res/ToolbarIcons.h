// The program's own toolbar pictures, 16 x 15 pixels as XPM data, by the icon theme's names;
// used where the desktop's theme has no picture of that name.
#pragma once

namespace mirelo {

// Null for a name without a picture of our own.
const char* const* FindToolbarXpm(const char* pszName);

} // namespace mirelo
