// The view's window: a drawing area above a horizontal scroll bar. Paint, mouse, scroll and
// timer events go to the view's CViewEvents; the window realises the view's window services.
//
// The window keeps its own surface, an image of the drawing area, that every drawing context
// paints into, in a paint as outside one (the redraw after scrolling, the band during a drag);
// the widget only shows the surface. So consecutive XOR draws cancel exactly. A paint runs the
// view's OnDraw only after an invalidation or a change of size; other exposures show the
// surface as it is.
//
// The window also receives the wave devices' notifications: Post, called on a device thread,
// queues the message to the window's own thread, where it reaches the view in order.
//
// The drawing area takes the keyboard from a click and from Tab; the keys other than the
// scroll keys go to the view's OnKeyDown. Its accessible interface asks the view for its name
// and value, and each time the event loop is about to wait the window tells screen readers
// when the value has changed, whatever changed it.
#pragma once

#include <string>

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include "platform/ViewEvents.h"
#include "platform/ViewWindow.h"
#include "platform/WaveDevice.h"

namespace mirelo {

class CQtViewWindow : public QWidget, public CViewWindow, public CDeviceNotifier {
public:
    explicit CQtViewWindow(QWidget* pParent = nullptr);

    void SetView(CViewEvents* pView) { m_pView = pView; }
    CViewEvents* GetView() const { return m_pView; }
    QWidget* GetClientWidget();
    const QImage& GetSurface() const { return m_surface; }

    CRect GetClientRect() override;
    int GetFrameWidth() override { return 4; }
    COLORREF GetSysColor(ESysColor eColor) override;
    void SetScrollRange(int nMin, int nMax, bool bRedraw) override;
    void GetScrollRange(int& nMin, int& nMax) override;
    void SetScrollPos(int nPos, bool bRedraw) override;
    void ShowScrollBar(bool bShow) override;
    void SetCapture() override;
    void ReleaseCapture() override;
    bool HasCapture() override { return m_bCapture; }
    void Invalidate() override;
    std::unique_ptr<CDC> GetDC() override;
    void Post(EWaveMessage eMessage, WAVEHDR* pHdr) override;
    void PostTick() override;
    void SetTimer(int nIntervalMs) override;
    void KillTimer() override;
    void SetFocus() override;
    CDeviceNotifier* GetDeviceNotifier() override { return this; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    class CClient;
    friend class CClient;
    void PaintClient();
    void EnsureSurface();
    void OnScrollAction(int nAction);
    // A key for the view, which says whether it took it.
    bool SendKeyDown(const QKeyEvent& event);
    // The keys and the wheel over the view scroll as the scroll bar does; false for a key
    // that is not a scroll key.
    bool ScrollByKey(int nKey);
    // Each whole notch goes to the view first; what it leaves scrolls a page a notch with
    // Shift, three lines without.
    void ScrollByWheel(const QWheelEvent& event);

    CViewEvents* m_pView = nullptr;
    CClient* m_pClient = nullptr;
    QScrollBar* m_pScrollBar = nullptr;
    QImage m_surface;
    // The painter of the context open on the surface outside a paint, if any.
    QPainter* m_pOpenPainter = nullptr;
    bool m_bDirty = true;
    bool m_bCapture = false;
    bool m_bSettingScroll = false;
    int m_nWheelDelta = 0;
    QTimer* m_pTimer = nullptr;
    // The view's value as screen readers were last told it.
    std::string m_strAnnouncedValue;
};

} // namespace mirelo
