// Toolbar pictures: the desktop icon theme's, or the program's own where the theme has none;
// and the program's icon.
#pragma once

#include <QIcon>

namespace mirelo {

QIcon ToolbarIcon(const char* pszThemeName);
// The program's own icon.
QIcon ProgramIcon();

} // namespace mirelo
