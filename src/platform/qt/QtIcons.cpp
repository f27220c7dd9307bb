#include "platform/qt/QtIcons.h"

#include <QPixmap>

#include "platform/ResourceModule.h"

namespace mirelo {

QIcon ToolbarIcon(const char* pszThemeName) {
    QString strName = QString::fromUtf8(pszThemeName);
    if (QIcon::hasThemeIcon(strName)) {
        return QIcon::fromTheme(strName);
    }
    const char* const* ppXpm = AfxGetResourceModule().FindToolbarXpm(pszThemeName);
    return ppXpm != nullptr ? QIcon(QPixmap(ppXpm)) : QIcon();
}

QIcon ProgramIcon() {
    // Installed, the theme has the icon at every size; in the build tree the 32 x 32 picture
    // stands in.
    return QIcon::fromTheme(QStringLiteral("mirelo"),
                            QIcon(QPixmap(AfxGetResourceModule().GetProgramIconXpm())));
}

} // namespace mirelo
