#include "platform/qt/QtScreenFit.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace mirelo {

namespace {

// The window's size in the area: wanted shrunk so that, with its frame, it fits available,
// but not below minimum, and never grown.
QSize FittedSize(const QSize& wanted, const QSize& minimum, const QSize& frame,
                 const QSize& available) {
    QSize room = available - frame;
    return wanted.boundedTo(room).expandedTo(minimum).boundedTo(wanted);
}

// Fits the window to the available area of its screen now.
void FitToScreen(QWidget* pWindow) {
    QScreen* pScreen = pWindow->screen();
    if (pScreen == nullptr) {
        return;
    }
    const QRect available = pScreen->availableGeometry();
    const QSize frame = pWindow->frameGeometry().size() - pWindow->geometry().size();
    QSize size =
        FittedSize(pWindow->size(), pWindow->minimumSize().expandedTo(pWindow->minimumSizeHint()),
                   frame, available.size());
    if (size != pWindow->size()) {
        pWindow->resize(size);
    }
    // Moved only as far as it takes to bring the frame inside the area.
    QRect outer(pWindow->frameGeometry().topLeft(), size + frame);
    QPoint shift(0, 0);
    if (outer.right() > available.right()) {
        shift.rx() = available.right() - outer.right();
    }
    if (outer.bottom() > available.bottom()) {
        shift.ry() = available.bottom() - outer.bottom();
    }
    outer.translate(shift);
    shift.rx() += std::max(0, available.left() - outer.left());
    shift.ry() += std::max(0, available.top() - outer.top());
    if (!shift.isNull()) {
        pWindow->move(pWindow->pos() + shift);
    }
}

class CScreenFitFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        // A spontaneous show is the window system giving back a minimised window: it was
        // fitted when the program showed it.
        if (pEvent->type() == QEvent::Show && !pEvent->spontaneous() && pObject->isWidgetType()) {
            auto* pWidget = static_cast<QWidget*>(pObject);
            Qt::WindowType eType = pWidget->windowType();
            if (pWidget->isWindow() && (eType == Qt::Window || eType == Qt::Dialog)) {
                FitToScreen(pWidget);
            }
        }
        return false;
    }
};

} // namespace

void FitWindowsToScreen() {
    static CScreenFitFilter* s_pFilter = nullptr;
    if (s_pFilter == nullptr) {
        s_pFilter = new CScreenFitFilter(qApp);
        qApp->installEventFilter(s_pFilter);
    }
}

} // namespace mirelo
