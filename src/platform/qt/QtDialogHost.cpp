/*
 * Runs a CDialog's logic in a modal Qt window and returns its result code. RunModal builds the
 * window, lends the dialog a CQtDialogControls that works on the built widgets, connects the
 * buttons and up-down controls to the dialog's handlers, calls OnInitDialog and then blocks in
 * exec. The window closes through done, called either by finishIfEnded after a handler or by
 * CHostedDialog::reject. The controls live on RunModal's stack, so the dialog is detached from
 * them before it returns.
 */
#include "platform/qt/QtDialogHost.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ResourceModule.h"
#include "platform/ViewWindow.h"
#include "platform/qt/QtDialogBuilder.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtSpin.h"

namespace mirelo {

namespace {

// Resolves the dialog's item identifiers to widgets anew at each call, through the maps of the
// CBuiltDialog. An identifier that is unknown or belongs to another kind of control changes
// nothing when set, and reads as an empty text or -1. The maps are held by reference, so the
// CBuiltDialog must outlive this object.
class CQtDialogControls : public CDialogControls {
public:
    CQtDialogControls(CBuiltDialog& built, QWidget* pDialog)
        : m_built(built), m_messageBox(pDialog) {}

    std::string GetItemText(int nID) override {
        // qobject_cast gives null for a null pointer as well as for another class, so this one
        // test covers a missing control and a mismatched one.
        if (auto* pEdit = qobject_cast<QLineEdit*>(Find(nID))) {
            return pEdit->text().toStdString();
        }
        if (auto* pLabel = qobject_cast<QLabel*>(Find(nID))) {
            return pLabel->text().toStdString();
        }
        return {};
    }
    void SetItemText(int nID, const std::string& strText) override {
        if (auto* pEdit = qobject_cast<QLineEdit*>(Find(nID))) {
            pEdit->setText(QString::fromStdString(strText));
        } else if (auto* pLabel = qobject_cast<QLabel*>(Find(nID))) {
            pLabel->setText(QString::fromStdString(strText));
        }
    }
    void SetSpinRange(int nID, int nLower, int nUpper) override {
        if (CQtSpin* pSpin = FindSpin(nID)) {
            pSpin->SetRange(nLower, nUpper);
        }
    }
    void SetSpinPos(int nID, int nPos) override {
        if (CQtSpin* pSpin = FindSpin(nID)) {
            pSpin->SetPos(nPos);
        }
    }
    void SetFocusItem(int nID) override {
        if (QWidget* pWidget = Find(nID)) {
            pWidget->setFocus();
            if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) {
                // With the whole text selected, the user's next typing replaces it.
                pEdit->selectAll();
            }
        }
    }
    CMessageBox& GetMessageBox() override { return m_messageBox; }
    void AddListEntry(int nID, const std::string& strText) override {
        if (auto* pCombo = qobject_cast<QComboBox*>(Find(nID))) {
            pCombo->addItem(QString::fromStdString(strText));
        }
    }
    void SetListChoice(int nID, int nPosition) override {
        if (auto* pCombo = qobject_cast<QComboBox*>(Find(nID))) {
            pCombo->setCurrentIndex(nPosition);
        }
    }
    int GetListChoice(int nID) override {
        auto* pCombo = qobject_cast<QComboBox*>(Find(nID));
        if (pCombo == nullptr) {
            return -1;
        }
        // A typed text that names no entry chooses none.
        if (pCombo->isEditable() &&
            pCombo->currentText() != pCombo->itemText(pCombo->currentIndex())) {
            // Typing alone does not move currentIndex. With entry 2 current and the text of entry
            // 0 typed, this returns 0; for a text found in no entry it returns -1.
            return pCombo->findText(pCombo->currentText());
        }
        return pCombo->currentIndex();
    }

private:
    QWidget* Find(int nID) {
        auto it = m_built.controls.find(nID);
        return it == m_built.controls.end() ? nullptr : it->second;
    }
    CQtSpin* FindSpin(int nID) {
        auto it = m_built.spins.find(nID);
        return it == m_built.spins.end() ? nullptr : it->second;
    }
    CBuiltDialog& m_built;
    CQtMessageBox m_messageBox;
};

// Escape and the window's close button cancel through the dialog's logic.
class CHostedDialog : public QDialog {
public:
    CHostedDialog(QWidget* pParent, CDialog& dialog) : QDialog(pParent), m_dialog(dialog) {}
    // Closes the window whether or not OnCancel has ended the dialog, unlike finishIfEnded.
    // RunModal then answers IDCANCEL for a dialog that has not ended.
    void reject() override {
        m_dialog.OnCancel();
        done(m_dialog.GetResult());
    }

private:
    CDialog& m_dialog;
};

} // namespace

int CQtDialogHost::RunModal(CDialog& dialog) {
    const CDialogTemplate* pTemplate =
        AfxGetResourceModule().FindDialogTemplate(dialog.GetTemplateID());
    if (pTemplate == nullptr) {
        // No window appears and no handler of the dialog runs; the caller sees a cancel.
        return IDCANCEL;
    }
    return RunModal(dialog, *pTemplate);
}

int CQtDialogHost::RunModal(CDialog& dialog, const CDialogTemplate& dlgTemplate) {
    const CDialogTemplate* pTemplate = &dlgTemplate;
    // The QPointer is null once the parent widget has been destroyed; the window then opens
    // without a parent.
    CHostedDialog window(m_pParent, dialog);
    window.setObjectName("dialog" + QString::number(pTemplate->nID));
    window.setWindowTitle(QString::fromUtf8(pTemplate->pszCaption));
    // With false the up-down controls leave their fields alone; the dialog learns of a new
    // position through OnVScroll.
    CBuiltDialog built = BuildDialog(&window, *pTemplate, false);
    window.setFixedSize(built.size);
    CQtDialogControls controls(built, &window);
    dialog.AttachControls(&controls);

    for (auto& [nID, pSpin] : built.spins) {
        // A plain copy, because a lambda cannot capture a structured binding before C++20.
        const int nSpinID = nID;
        pSpin->SetOnChange([&dialog, nSpinID](int nPos) {
            dialog.OnVScroll(SB_THUMBPOSITION, static_cast<unsigned>(nPos), nSpinID);
        });
    }
    auto finishIfEnded = [&] {
        if (dialog.IsEnded()) {
            window.done(dialog.GetResult());
        }
    };
    // For a template without this button, operator[] adds a null entry, which the cast here and
    // Find both treat as no control.
    if (auto* pOk = qobject_cast<QPushButton*>(built.controls[IDOK])) {
        // The window is the context object, so the connection ends with it and the references to
        // this call's locals are not used afterwards.
        QObject::connect(pOk, &QPushButton::clicked, &window, [&] {
            dialog.OnOK();
            finishIfEnded();
        });
    }
    if (auto* pCancel = qobject_cast<QPushButton*>(built.controls[IDCANCEL])) {
        QObject::connect(pCancel, &QPushButton::clicked, &window, [&] { window.reject(); });
    }
    for (const CDialogItem& item : pTemplate->aItems) {
        auto it = built.controls.find(item.nID);
        auto* pButton =
            it != built.controls.end() ? qobject_cast<QPushButton*>(it->second) : nullptr;
        // OK and Cancel are connected above; a second connection would send their clicks to
        // OnCommand too.
        if (item.nID == IDOK || item.nID == IDCANCEL || pButton == nullptr) {
            continue;
        }
        const int nButtonID = item.nID;
        QObject::connect(pButton, &QPushButton::clicked, &window,
                         [&dialog, nButtonID, finishIfEnded] {
                             dialog.OnCommand(nButtonID);
                             finishIfEnded();
                         });
    }
    dialog.OnInitDialog();
    window.exec();
    dialog.AttachControls(nullptr);
    return dialog.IsEnded() ? dialog.GetResult() : IDCANCEL;
}

} // namespace mirelo
