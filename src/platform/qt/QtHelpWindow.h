// The help window: the user guide shipped with the program, in a window of its own.
#pragma once

#include <QDialog>

namespace mirelo {

class CQtHelpWindow : public QDialog {
public:
    explicit CQtHelpWindow(QWidget* pParent);
    // Shows the window scrolled to the section of that anchor.
    void ShowSection(const QString& strAnchor);
};

} // namespace mirelo
