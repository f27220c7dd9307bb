// The program's message box on the desktop: the text, OK, "Mirelo" as caption and the
// exclamation icon where asked; the save prompt with Yes, No and Cancel; and questions with Yes
// (the default) and No. Boxes are modal to the window given (the main window, or the dialog
// being shown).
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/MessageBox.h"

namespace mirelo {

class CQtMessageBox : public CMessageBox {
public:
    explicit CQtMessageBox(QWidget* pParent = nullptr) : m_pParent(pParent) {}
    void Show(const std::string& strText, EIcon eIcon) override;
    EAnswer AskYesNoCancel(const std::string& strText) override;
    bool AskYesNo(const std::string& strText) override;

private:
    QPointer<QWidget> m_pParent;
};

} // namespace mirelo
