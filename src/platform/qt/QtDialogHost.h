// Shows the program's dialogs: the window is built from the dialog's template, the dialog's
// logic is attached to its controls, OnInitDialog runs once they exist, up-down clicks go to
// OnVScroll, OK goes to OnOK and closes the window only when the dialog has ended, and Cancel,
// Escape or closing the window cancel it.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/Dialog.h"
#include "platform/DialogTemplate.h"

namespace mirelo {

class CQtDialogHost : public CDialogHost {
public:
    explicit CQtDialogHost(QWidget* pParent = nullptr) : m_pParent(pParent) {}
    int RunModal(CDialog& dialog) override;
    // The same, on a template given rather than looked up by the dialog's identifier.
    int RunModal(CDialog& dialog, const CDialogTemplate& dlgTemplate);

private:
    QPointer<QWidget> m_pParent;
};

} // namespace mirelo
