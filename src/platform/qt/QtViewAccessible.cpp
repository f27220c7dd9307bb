#include "platform/qt/QtViewAccessible.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include "platform/qt/QtViewWindow.h"

namespace mirelo {

namespace {

// A drawing area with a value: the value's text is the one a reader speaks; the number (the
// time it leads with, between 0 and the sound's length) is for readers that show a position.
// Qt's bridge to AT-SPI carries no value text, so the description carries it there too. The
// value is the user's selection and cursor: a reader cannot set it.
class CViewAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    CViewAccessible(QWidget* pArea, CQtViewWindow& window)
        : QAccessibleWidget(pArea, QAccessible::Canvas), m_window(window) {}

    QString text(QAccessible::Text eText) const override {
        CViewEvents* pView = m_window.GetView();
        if (pView == nullptr) {
            return QAccessibleWidget::text(eText);
        }
        const CViewAccessText text = pView->GetAccessText();
        switch (eText) {
        case QAccessible::Name:
            return QString::fromStdString(text.strName);
        case QAccessible::Value:
        case QAccessible::Description:
            return QString::fromStdString(text.strValue);
        default:
            return QAccessibleWidget::text(eText);
        }
    }

    void* interface_cast(QAccessible::InterfaceType eType) override {
        if (eType == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(eType);
    }

    QVariant currentValue() const override { return Read().dSeconds; }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return Read().dLengthSeconds; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 0.0; }

private:
    CViewAccessText Read() const {
        CViewEvents* pView = m_window.GetView();
        return pView != nullptr ? pView->GetAccessText() : CViewAccessText{};
    }

    CQtViewWindow& m_window;
};

QAccessibleInterface* MakeViewAccessible(const QString&, QObject* pObject) {
    if (pObject == nullptr || !pObject->isWidgetType()) {
        return nullptr;
    }
    auto* pWindow = dynamic_cast<CQtViewWindow*>(pObject->parent());
    if (pWindow == nullptr || pWindow->GetClientWidget() != pObject) {
        return nullptr;
    }
    return new CViewAccessible(static_cast<QWidget*>(pObject), *pWindow);
}

} // namespace

void InstallViewAccessible() {
    static const bool bInstalled = [] {
        QAccessible::installFactory(&MakeViewAccessible);
        return true;
    }();
    (void)bInstalled;
}

void AnnounceViewChange(QWidget* pArea, CViewEvents& view, std::string& strLastValue) {
    if (!QAccessible::isActive()) {
        return;
    }
    const CViewAccessText text = view.GetAccessText();
    if (text.strValue == strLastValue) {
        return;
    }
    strLastValue = text.strValue;
    QAccessibleValueChangeEvent valueChanged(pArea, text.dSeconds);
    QAccessible::updateAccessibility(&valueChanged);
    QAccessibleEvent descriptionChanged(pArea, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&descriptionChanged);
}

} // namespace mirelo
