// Toolbar pictures: the desktop icon theme's, or the program's own where the theme has none.
#pragma once

#include <QIcon>

namespace mirelo {

QIcon ToolbarIcon(const char* pszThemeName);

} // namespace mirelo
