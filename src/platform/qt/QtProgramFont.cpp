#include "platform/qt/QtProgramFont.h"

#include <QApplication>

#include "platform/qt/QtDialogBuilder.h"
#include "res/AppDialogs.h"
#include "res/DialogTemplate.h"

namespace mirelo {

QFont ProgramFont() {
    const CDialogTemplate* pTemplate = FindDialogTemplate(IDD_RECORD_PANEL);
    return pTemplate != nullptr ? DialogFont(*pTemplate) : QApplication::font();
}

void UseProgramFont() {
    QApplication::setFont(ProgramFont());
}

} // namespace mirelo
