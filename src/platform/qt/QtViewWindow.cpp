/*
 * Shows a view in a Qt widget: the inner client widget turns paint, mouse, key and wheel events
 * into calls on m_pView, and the scroll bar's signals become OnHScroll codes. Drawing goes to
 * m_surface, through GetDC outside a paint and PaintClient inside one, and PaintClient then copies
 * the image to the screen. A resize, a new surface or Invalidate sets m_bDirty, and the next paint
 * with a view clears it and runs OnDraw. The view may be null, so each call to it is guarded by a
 * test.
 */
#include "platform/qt/QtViewWindow.h"

#include <cstdlib>

#include <QAbstractEventDispatcher>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "platform/qt/QtDrawContext.h"
#include "platform/qt/QtViewAccessible.h"

namespace mirelo {

class CQtViewWindow::CClient : public QWidget {
public:
    CClient(CQtViewWindow& owner) : QWidget(&owner), m_owner(owner) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        // A QImage with no width or height is null and cannot be painted on, so the area keeps at
        // least one pixel each way for EnsureSurface.
        setMinimumSize(1, 1);
        // A click or Tab gives the view the keyboard, so that the edit keys act on its
        // selection.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override { m_owner.PaintClient(); }
    void resizeEvent(QResizeEvent*) override { m_owner.m_bDirty = true; }
    void mousePressEvent(QMouseEvent* pEvent) override {
        if (pEvent->button() == Qt::LeftButton && m_owner.m_pView != nullptr) {
            QPoint pt = pEvent->position().toPoint();
            m_owner.m_pView->OnLButtonDown(pt.x(), pt.y());
        }
    }
    // This class leaves mouse tracking off, so Qt sends moves only while a button is down. The
    // button is not tested, so a drag with the right button reaches OnMouseMove too, with no
    // OnLButtonDown before it.
    void mouseMoveEvent(QMouseEvent* pEvent) override {
        if (m_owner.m_pView != nullptr) {
            QPoint pt = pEvent->position().toPoint();
            m_owner.m_pView->OnMouseMove(pt.x(), pt.y());
        }
    }
    void mouseReleaseEvent(QMouseEvent* pEvent) override {
        if (pEvent->button() == Qt::LeftButton && m_owner.m_pView != nullptr) {
            QPoint pt = pEvent->position().toPoint();
            m_owner.m_pView->OnLButtonUp(pt.x(), pt.y());
        }
    }

    // The view has the first say, so it can take Left or Home for itself before they scroll. A key
    // that neither it nor ScrollByKey takes goes to QWidget, which normally lets it pass on to the
    // parent.
    void keyPressEvent(QKeyEvent* pEvent) override {
        if (!m_owner.SendKeyDown(*pEvent) && !m_owner.ScrollByKey(pEvent->key())) {
            QWidget::keyPressEvent(pEvent);
        }
    }
    void wheelEvent(QWheelEvent* pEvent) override {
        m_owner.ScrollByWheel(*pEvent);
        pEvent->accept();
    }

private:
    CQtViewWindow& m_owner;
};

namespace {

// A context on the window's surface; the widget shows what it drew once it is gone.
class CSurfaceDC : public CDC {
public:
    CSurfaceDC(QImage& surface, QWidget* pWidget, QPainter*& pActive)
        : m_painter(&surface), m_dc(m_painter), m_pWidget(pWidget), m_pActive(pActive) {
        m_pActive = &m_painter;
    }
    ~CSurfaceDC() override {
        // The pointer is cleared before the painter ends, so that no later GetDC can share a
        // finished painter. update() only queues a paint, which runs after this context has let go
        // of the surface.
        m_pActive = nullptr;
        m_painter.end();
        m_pWidget->update();
    }
    CPen SelectPen(const CPen& pen) override { return m_dc.SelectPen(pen); }
    void MoveTo(int x, int y) override { m_dc.MoveTo(x, y); }
    void LineTo(int x, int y) override { m_dc.LineTo(x, y); }
    void FillSolidRect(const CRect& rc, COLORREF cr) override { m_dc.FillSolidRect(rc, cr); }
    void XorRectangle(const CRect& rc) override { m_dc.XorRectangle(rc); }

private:
    QPainter m_painter;
    CQtDC m_dc;
    QWidget* m_pWidget;
    // Refers to the window's m_pOpenPainter, which is how GetDC and PaintClient learn that a
    // context is open.
    QPainter*& m_pActive;
};

// A context on a painter that someone else owns.
class CQtDCOwner : public CDC {
public:
    explicit CQtDCOwner(QPainter& painter) : m_dc(painter) {}
    CPen SelectPen(const CPen& pen) override { return m_dc.SelectPen(pen); }
    void MoveTo(int x, int y) override { m_dc.MoveTo(x, y); }
    void LineTo(int x, int y) override { m_dc.LineTo(x, y); }
    void FillSolidRect(const CRect& rc, COLORREF cr) override { m_dc.FillSolidRect(rc, cr); }
    void XorRectangle(const CRect& rc) override { m_dc.XorRectangle(rc); }

private:
    CQtDC m_dc;
};

COLORREF FromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

unsigned FlagsOf(Qt::KeyboardModifiers mods) {
    unsigned uFlags = 0;
    if (mods.testFlag(Qt::ShiftModifier)) {
        uFlags |= MK_SHIFT;
    }
    if (mods.testFlag(Qt::ControlModifier)) {
        uFlags |= MK_CONTROL;
    }
    if (mods.testFlag(Qt::AltModifier)) {
        uFlags |= MK_ALT;
    }
    return uFlags;
}

// The view's name of a key, or 0 for a key the view is not told of.
int VirtualKeyOf(int nQtKey) {
    switch (nQtKey) {
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    default:
        // The toolkit's letters are their capitals' character codes.
        return nQtKey >= Qt::Key_A && nQtKey <= Qt::Key_Z ? nQtKey : 0;
    }
}

} // namespace

CQtViewWindow::CQtViewWindow(QWidget* pParent) : QWidget(pParent) {
    InstallViewAccessible();
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    m_pClient = new CClient(*this);
    m_pScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_pScrollBar->setSingleStep(1);
    m_pScrollBar->setPageStep(10);
    pLayout->addWidget(m_pClient, 1);
    pLayout->addWidget(m_pScrollBar);
    // The wheel over the scroll bar scrolls as it does over the drawing area.
    m_pScrollBar->installEventFilter(this);
    connect(m_pScrollBar, &QScrollBar::actionTriggered, this,
            [this](int nAction) { OnScrollAction(nAction); });
    connect(m_pScrollBar, &QScrollBar::sliderReleased, this, [this] {
        if (m_pView != nullptr) {
            m_pView->OnHScroll(SB_THUMBPOSITION, m_pScrollBar->sliderPosition());
        }
    });
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] {
                if (m_pView != nullptr) {
                    AnnounceViewChange(m_pClient, *m_pView, m_strAnnouncedValue);
                }
            });
}

void CQtViewWindow::OnScrollAction(int nAction) {
    if (m_pView == nullptr || m_bSettingScroll) {
        return;
    }
    int nCode = SB_ENDSCROLL;
    switch (nAction) {
    case QAbstractSlider::SliderSingleStepSub:
        nCode = SB_LINELEFT;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        nCode = SB_LINERIGHT;
        break;
    case QAbstractSlider::SliderPageStepSub:
        nCode = SB_PAGELEFT;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        nCode = SB_PAGERIGHT;
        break;
    case QAbstractSlider::SliderMove:
        nCode = SB_THUMBTRACK;
        break;
    case QAbstractSlider::SliderToMinimum:
        nCode = SB_LEFT;
        break;
    case QAbstractSlider::SliderToMaximum:
        nCode = SB_RIGHT;
        break;
    default:
        return;
    }
    // Qt emits actionTriggered after moving the slider position but before changing the value, so
    // sliderPosition() already holds the target: from 40, a page step of 10 to the right sends
    // SB_PAGERIGHT with 50, if the range allows it.
    m_pView->OnHScroll(nCode, m_pScrollBar->sliderPosition());
}

bool CQtViewWindow::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched == m_pScrollBar && pEvent->type() == QEvent::Wheel) {
        ScrollByWheel(*static_cast<QWheelEvent*>(pEvent));
        // Taking the event keeps the scroll bar from handling it as well, which would scroll a
        // second time through actionTriggered.
        return true;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

// False when the key has no code, no view is set or the view declines it; keyPressEvent then tries
// scrolling. Holding Shift and A gives the code of A with MK_SHIFT, and MK_REPEAT from the second
// press on.
bool CQtViewWindow::SendKeyDown(const QKeyEvent& event) {
    const int nKey = VirtualKeyOf(event.key());
    const unsigned uFlags = FlagsOf(event.modifiers()) | (event.isAutoRepeat() ? MK_REPEAT : 0U);
    return nKey != 0 && m_pView != nullptr && m_pView->OnKeyDown(nKey, uFlags);
}

bool CQtViewWindow::ScrollByKey(int nKey) {
    int nCode = SB_ENDSCROLL;
    switch (nKey) {
    case Qt::Key_Left:
        nCode = SB_LINELEFT;
        break;
    case Qt::Key_Right:
        nCode = SB_LINERIGHT;
        break;
    case Qt::Key_PageUp:
        nCode = SB_PAGELEFT;
        break;
    case Qt::Key_PageDown:
        nCode = SB_PAGERIGHT;
        break;
    case Qt::Key_Home:
        nCode = SB_LEFT;
        break;
    case Qt::Key_End:
        nCode = SB_RIGHT;
        break;
    default:
        return false;
    }
    // The bar has not moved, so the view gets the present position and has to go by the code. A
    // scroll key counts as taken even when there is no view.
    if (m_pView != nullptr) {
        m_pView->OnHScroll(nCode, m_pScrollBar->sliderPosition());
    }
    return true;
}

void CQtViewWindow::ScrollByWheel(const QWheelEvent& event) {
    const QPoint delta = event.angleDelta();
    const int nDelta = delta.y() != 0 ? delta.y() : delta.x();
    const bool bPage = event.modifiers().testFlag(Qt::ShiftModifier);
    // A notch is 120; finer wheels and touchpads send parts of one, which add up.
    constexpr int kNotch = 120;
    if (m_pView == nullptr) {
        return;
    }
    const unsigned uFlags = FlagsOf(event.modifiers());
    // eventFilter also passes in events of the scroll bar, whose local position is not the drawing
    // area's, so the point is mapped from the screen. It may then lie below the client rectangle.
    const QPoint pt = m_pClient->mapFromGlobal(event.globalPosition().toPoint());
    // What is short of a notch stays for the next event: three events of -50 add up to -150, which
    // gives one notch forward and leaves -30.
    m_nWheelDelta += nDelta;
    while (std::abs(m_nWheelDelta) >= kNotch) {
        // Turning the wheel towards the user moves on through the sound.
        const bool bForward = m_nWheelDelta < 0;
        m_nWheelDelta += bForward ? kNotch : -kNotch;
        if (m_pView->OnMouseWheel(uFlags, bForward ? -kNotch : kNotch, pt.x(), pt.y())) {
            continue;
        }
        if (bPage) {
            m_pView->OnHScroll(bForward ? SB_PAGERIGHT : SB_PAGELEFT, 0);
        } else {
            for (int i = 0; i < 3; ++i) {
                m_pView->OnHScroll(bForward ? SB_LINERIGHT : SB_LINELEFT, 0);
            }
        }
    }
}

QWidget* CQtViewWindow::GetClientWidget() {
    return m_pClient;
}

CRect CQtViewWindow::GetClientRect() {
    return CRect{0, 0, m_pClient->width(), m_pClient->height()};
}

COLORREF CQtViewWindow::GetSysColor(ESysColor eColor) {
    const QPalette& pal = palette();
    switch (eColor) {
    case ESysColor::Menu:
        return FromQColor(pal.color(QPalette::Window));
    case ESysColor::ButtonHighlight:
        return FromQColor(pal.color(QPalette::Light));
    default:
        return FromQColor(pal.color(QPalette::Mid));
    }
}

void CQtViewWindow::SetScrollRange(int nMin, int nMax, bool) {
    m_bSettingScroll = true;
    m_pScrollBar->setRange(nMin, nMax);
    m_bSettingScroll = false;
}

void CQtViewWindow::GetScrollRange(int& nMin, int& nMax) {
    nMin = m_pScrollBar->minimum();
    nMax = m_pScrollBar->maximum();
}

void CQtViewWindow::SetScrollPos(int nPos, bool) {
    // The slider applies its own position after an action's notification: set both.
    m_bSettingScroll = true;
    // With tracking on, Qt's default, this call emits actionTriggered as a SliderMove; without the
    // flag OnScrollAction would send the view an SB_THUMBTRACK for its own change.
    m_pScrollBar->setSliderPosition(nPos);
    m_pScrollBar->setValue(nPos);
    m_bSettingScroll = false;
}

void CQtViewWindow::ShowScrollBar(bool bShow) {
    m_pScrollBar->setVisible(bShow);
}

// While the left button is held the toolkit sends every move and the release to the widget
// that was pressed, inside the window or not; that is the capture.
void CQtViewWindow::SetCapture() {
    m_bCapture = true;
}

void CQtViewWindow::ReleaseCapture() {
    m_bCapture = false;
}

void CQtViewWindow::Invalidate() {
    m_bDirty = true;
    m_pClient->update();
}

void CQtViewWindow::EnsureSurface() {
    // At an unchanged size the image keeps what is drawn on it, which XOR drawing relies on. A new
    // image holds nothing of the view, so it is marked for OnDraw to fill.
    if (m_surface.size() != m_pClient->size()) {
        m_surface = QImage(m_pClient->size(), QImage::Format_RGB32);
        m_surface.fill(Qt::white);
        m_bDirty = true;
    }
}

// A shared context draws through the first one's painter, so it must be released before the first.
std::unique_ptr<CDC> CQtViewWindow::GetDC() {
    if (m_pOpenPainter != nullptr) {
        // One context at a time paints the surface; a second one shares its painter.
        return std::make_unique<CQtDCOwner>(*m_pOpenPainter);
    }
    EnsureSurface();
    return std::make_unique<CSurfaceDC>(m_surface, m_pClient, m_pOpenPainter);
}

void CQtViewWindow::PaintClient() {
    // An open context is painting on m_surface, and replacing the image would pull it from under
    // that painter. A change of size waits until the context is gone.
    if (m_pOpenPainter == nullptr) {
        EnsureSurface();
    }
    if (m_bDirty && m_pView != nullptr) {
        // Cleared before OnDraw, so that an Invalidate made while drawing still leads to another
        // redraw. Without a view it stays set, and the first paint with one draws.
        m_bDirty = false;
        // A paint that falls inside drawing outside a paint (a readout redrawn at once during
        // a drag) uses the context already open on the surface.
        if (m_pOpenPainter != nullptr) {
            CQtDC dc(*m_pOpenPainter);
            m_pView->OnDraw(dc);
        } else {
            QPainter painter(&m_surface);
            CQtDC dc(painter);
            m_pView->OnDraw(dc);
        }
    }
    QPainter widgetPainter(m_pClient);
    widgetPainter.drawImage(0, 0, m_surface);
}

void CQtViewWindow::Post(EWaveMessage eMessage, WAVEHDR* pHdr) {
    // Queued to this window's thread; dropped with the window if it is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, eMessage, pHdr] {
            // Tested on arrival, since the view may be taken away while the message is queued.
            // Only the pointer pHdr is queued, so the header must stay alive until then.
            if (m_pView != nullptr) {
                m_pView->OnDeviceMessage(eMessage, pHdr);
            }
        },
        Qt::QueuedConnection);
}

// Reaches OnTimer as the interval timer does, but through the event queue, so another thread may
// call it. KillTimer does not withdraw ticks already queued.
void CQtViewWindow::PostTick() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_pView != nullptr) {
                m_pView->OnTimer();
            }
        },
        Qt::QueuedConnection);
}

void CQtViewWindow::SetTimer(int nIntervalMs) {
    // The timer is made and connected once; a second connection would call OnTimer twice a tick.
    // Starting a running timer restarts it with the new interval.
    if (m_pTimer == nullptr) {
        m_pTimer = new QTimer(this);
        connect(m_pTimer, &QTimer::timeout, this, [this] {
            if (m_pView != nullptr) {
                m_pView->OnTimer();
            }
        });
    }
    m_pTimer->start(nIntervalMs);
}

void CQtViewWindow::KillTimer() {
    if (m_pTimer != nullptr) {
        m_pTimer->stop();
    }
}

void CQtViewWindow::SetFocus() {
    // A window not yet shown or not active keeps it as its focus widget for its activation.
    m_pClient->setFocus(Qt::OtherFocusReason);
}

} // namespace mirelo
