// Builds a dialog template's controls on a widget: positions from dialog units through the
// dialog font's metrics, the template's font (a missing "ＭＳ Ｐゴシック" resolves to the installed
// Japanese gothic), static texts with mnemonics pointing at the next control, group boxes
// behind their contents, edit fields, lists with their initial entries, icons and up-down
// controls on the field before them. Every control with an identifier is named by it.
#pragma once

#include <map>

#include <QFont>
#include <QWidget>

#include "platform/DialogTemplate.h"

namespace mirelo {

class CQtSpin;

// The font of a template, after the fallback for a family that is not installed.
QFont DialogFont(const CDialogTemplate& dlgTemplate);

struct CBuiltDialog {
    std::map<int, QWidget*> controls;
    std::map<int, CQtSpin*> spins;
    QSize size; // the template's client size in pixels
};

// bSpinsSetText: whether the up-down controls write their position into their field.
CBuiltDialog BuildDialog(QWidget* pParent, const CDialogTemplate& dlgTemplate, bool bSpinsSetText);

} // namespace mirelo
