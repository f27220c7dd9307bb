/*
 * Turns a dialog template into Qt controls placed on a parent widget. DialogFont settles the font,
 * MeasureUnits derives the pixel size of dialog units from it, and BuildDialog walks the items
 * once, in template order, scaling each rectangle and creating a widget by the item's kind. That
 * order carries meaning, since labels and up-down controls are tied to their neighbours through
 * pPendingLabel and pLastEdit. The returned maps lead from identifiers to the widgets.
 */
#include "platform/qt/QtDialogBuilder.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>

#include "platform/qt/QtSpin.h"

namespace mirelo {

QFont DialogFont(const CDialogTemplate& dlgTemplate) {
    QString strFamily = QString::fromUtf8(dlgTemplate.pszFont);
    if (!QFontDatabase::families().contains(strFamily)) {
        // Without this, fontconfig picks a Latin face and the texts mix two fonts.
        QFont::insertSubstitution(strFamily, "IPAPGothic");
    }
    QFont font(strFamily);
    font.setPointSize(dlgTemplate.nPointSize);
    return font;
}

namespace {

// Dialog units: a quarter of the font's average character width, an eighth of its height.
struct CDialogUnits {
    int nCharWidth;
    int nCharHeight;
    // Adding half the divisor rounds to the nearest pixel: with nCharWidth 7, x = 5 gives (35 + 2)
    // / 4 = 9 for an exact 8.75. Y does the same with eighths.
    int X(int x) const { return (x * nCharWidth + 2) / 4; }
    int Y(int y) const { return (y * nCharHeight + 4) / 8; }
};

CDialogUnits MeasureUnits(const QFont& font) {
    QFontMetrics fm(font);
    const QString strAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The advance of 52 letters divided by 26 is twice the average width; adding 1 before halving
    // rounds it. An advance of 340 gives 13, then (13 + 1) / 2 = 7.
    int nWidth = (fm.horizontalAdvance(strAlphabet) / 26 + 1) / 2;
    // At least one pixel each, so that odd font metrics cannot reduce every position and size to
    // zero.
    return CDialogUnits{std::max(nWidth, 1), std::max(fm.height(), 1)};
}

} // namespace

CBuiltDialog BuildDialog(QWidget* pParent, const CDialogTemplate& dlgTemplate, bool bSpinsSetText) {
    CBuiltDialog built;
    QFont font = DialogFont(dlgTemplate);
    // Child widgets inherit this font, so their texts are drawn in the face the units are measured
    // from.
    pParent->setFont(font);
    const CDialogUnits du = MeasureUnits(font);
    built.size = QSize(du.X(dlgTemplate.nCx), du.Y(dlgTemplate.nCy));

    QLineEdit* pLastEdit = nullptr;
    QLabel* pPendingLabel = nullptr;
    for (const CDialogItem& item : dlgTemplate.aItems) {
        QRect rc(du.X(item.x), du.Y(item.y), du.X(item.nCx), du.Y(item.nCy));
        QString strText = QString::fromUtf8(item.pszText != nullptr ? item.pszText : "");
        QWidget* pWidget = nullptr;
        switch (item.eKind) {
        case EControlKind::DefaultButton:
        case EControlKind::Button: {
            auto* pButton = new QPushButton(strText, pParent);
            pButton->setDefault(item.eKind == EControlKind::DefaultButton);
            // In a dialog, an auto-default button becomes the default when it gets the focus; with
            // this off, Enter stays with the DefaultButton item.
            pButton->setAutoDefault(false);
            pWidget = pButton;
            break;
        }
        case EControlKind::RadioButton:
            pWidget = new QRadioButton(strText, pParent);
            break;
        case EControlKind::StaticText:
        case EControlKind::CentredText:
        case EControlKind::RightText: {
            auto* pLabel = new QLabel(strText, pParent);
            pLabel->setAlignment(item.eKind == EControlKind::CentredText ? Qt::AlignCenter
                                 : item.eKind == EControlKind::RightText
                                     ? (Qt::AlignRight | Qt::AlignVCenter)
                                     : (Qt::AlignLeft | Qt::AlignVCenter));
            // A QLabel shows '&' as a mnemonic only once it has a buddy, so the label is kept
            // until a later item can be given to it.
            if (strText.contains('&')) {
                pPendingLabel = pLabel;
            } else {
                // Shown literally, so that angle brackets are not taken for rich text, also when
                // SetItemText changes the text later.
                pLabel->setTextFormat(Qt::PlainText);
            }
            pWidget = pLabel;
            break;
        }
        case EControlKind::GroupBox: {
            auto* pGroup = new QGroupBox(strText, pParent);
            pWidget = pGroup;
            break;
        }
        case EControlKind::Edit:
        case EControlKind::NumberEdit: {
            auto* pEdit = new QLineEdit(pParent);
            if (item.eKind == EControlKind::NumberEdit) {
                // The pattern also matches the empty text, so a reader of the field must expect it
                // blank. It restrains typing only; setText is not checked against it.
                pEdit->setValidator(
                    new QRegularExpressionValidator(QRegularExpression("[0-9]*"), pEdit));
            }
            // Later up-down controls attach to this field until another edit field replaces it;
            // one that comes before any edit field is given null.
            pLastEdit = pEdit;
            pWidget = pEdit;
            break;
        }
        case EControlKind::DropDownList:
        case EControlKind::DropDownEdit: {
            auto* pCombo = new QComboBox(pParent);
            pCombo->setEditable(item.eKind == EControlKind::DropDownEdit);
            // Typed text stays in the field: the entries are the list's own, so text that
            // names none chooses none rather than becoming an entry of its own.
            pCombo->setInsertPolicy(QComboBox::NoInsert);
            // Each line is an entry, so "A\nB" makes two. Splitting an empty text would still
            // yield one blank entry, hence the test.
            if (!strText.isEmpty()) {
                pCombo->addItems(strText.split('\n'));
            }
            // The template's height is that of the opened list; the closed box is one line.
            rc.setHeight(std::max(du.Y(12), pCombo->sizeHint().height()));
            pWidget = pCombo;
            break;
        }
        case EControlKind::Icon: {
            auto* pLabel = new QLabel(pParent);
            pLabel->setPixmap(QApplication::windowIcon().pixmap(32, 32));
            if (pLabel->pixmap().isNull()) {
                pLabel->setPixmap(pParent->style()
                                      ->standardIcon(QStyle::SP_MessageBoxInformation)
                                      .pixmap(32, 32));
            }
            // The picture has a fixed size in pixels, so its box does not scale with the font as
            // the others do.
            rc.setSize(QSize(32, 32));
            pWidget = pLabel;
            break;
        }
        case EControlKind::Spin: {
            auto* pSpin = new CQtSpin(pParent, pLastEdit, bSpinsSetText);
            built.spins[item.nID] = pSpin;
            pWidget = pSpin;
            break;
        }
        }
        if (item.eKind != EControlKind::Spin) {
            pWidget->setGeometry(rc);
        }
        // Siblings stack in the order of their creation, so a group box listed after its contents
        // would lie over them and take their mouse clicks.
        if (item.eKind == EControlKind::GroupBox) {
            pWidget->lower();
        }
        // The label is passed over in the round that creates it, and a group box in between leaves
        // it waiting for the item after.
        if (pPendingLabel != nullptr && pWidget != pPendingLabel &&
            item.eKind != EControlKind::GroupBox) {
            pPendingLabel->setBuddy(pWidget);
            pPendingLabel = nullptr;
        }
        // Items with -1 cannot be looked up later. Other identifiers should be unique within a
        // template, since a repeated one replaces the earlier widget in the map.
        if (item.nID != -1) {
            pWidget->setObjectName(QString::number(item.nID));
            built.controls[item.nID] = pWidget;
        }
    }
    return built;
}

} // namespace mirelo
