/*
 * Shows each message or question in a fresh modal box and turns the button pressed into the
 * program's own answer. The calls block until the box is closed, but exec runs an event loop
 * meanwhile, so timers and queued work can still run in the program.
 */
#include "platform/qt/QtMessageBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "platform/FrameworkIds.h"
#include "platform/ResourceModule.h"

namespace mirelo {

namespace {

QString Caption() {
    return QString::fromStdString(AfxGetResourceModule().LoadString(AFX_IDS_APP_TITLE));
}

} // namespace

void CQtMessageBox::Show(const std::string& strText, EIcon eIcon) {
    QMessageBox box(eIcon == EIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                    Caption(), QString::fromStdString(strText), QMessageBox::Ok, m_pParent);
    box.setObjectName("messageBox");
    box.exec();
}

CMessageBox::EAnswer CQtMessageBox::AskYesNoCancel(const std::string& strText) {
    QMessageBox box(QMessageBox::Warning, Caption(), QString::fromStdString(strText),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_pParent);
    box.setObjectName("savePrompt");
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return EAnswer::Yes;
    case QMessageBox::No:
        return EAnswer::No;
    default:
        // Closing the box with Escape or its close button counts as Cancel, so it is not taken for
        // a decision about saving.
        return EAnswer::Cancel;
    }
}

bool CQtMessageBox::AskYesNo(const std::string& strText) {
    QMessageBox box(QMessageBox::Question, Caption(), QString::fromStdString(strText),
                    QMessageBox::Yes | QMessageBox::No, m_pParent);
    box.setObjectName("question");
    box.setDefaultButton(QMessageBox::Yes);
    // No is the box's only rejecting button, so Escape gives false as well.
    return box.exec() == QMessageBox::Yes;
}

} // namespace mirelo
