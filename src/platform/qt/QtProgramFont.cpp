/*
 * Takes the font from the record panel's dialog template, or keeps the application's current font
 * when there is no such template.
 */
#include "platform/qt/QtProgramFont.h"

#include <QApplication>

#include "platform/ResourceModule.h"
#include "platform/qt/QtDialogBuilder.h"

namespace mirelo {

QFont ProgramFont() {
    const CDialogTemplate* pTemplate = AfxGetResourceModule().GetRecordPanel();
    return pTemplate != nullptr ? DialogFont(*pTemplate) : QApplication::font();
}

void UseProgramFont() {
    QApplication::setFont(ProgramFont());
}

} // namespace mirelo
