// The window services the waveform view relies on: its client area, the system's sizing-frame
// width and colours, the horizontal scroll bar, the mouse capture, invalidation, a drawing
// context for drawing outside a paint, a timer, the keyboard focus, and the notifier that carries
// the wave devices' notifications back to the view. The editor's view window realises them; tests
// fake them. What happens in the window reaches the view through CViewEvents.
#pragma once

#include <memory>

#include "platform/DrawContext.h"
#include "platform/WaveDevice.h"

namespace mirelo {

// Scroll codes of the horizontal scroll notification.
enum : int {
    SB_LINELEFT = 0,
    SB_LINERIGHT = 1,
    SB_PAGELEFT = 2,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_LEFT = 6,
    SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};

enum class ESysColor { Menu, ButtonHighlight, ButtonShadow };

class CViewWindow {
public:
    virtual ~CViewWindow() = default;
    // (0, 0, width, height) of the area the view draws in.
    virtual CRect GetClientRect() = 0;
    virtual int GetFrameWidth() = 0;
    virtual COLORREF GetSysColor(ESysColor eColor) = 0;

    virtual void SetScrollRange(int nMin, int nMax, bool bRedraw) = 0;
    virtual void GetScrollRange(int& nMin, int& nMax) = 0;
    virtual void SetScrollPos(int nPos, bool bRedraw) = 0;
    virtual void ShowScrollBar(bool bShow) = 0;

    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual bool HasCapture() = 0;

    // The whole client area is painted again at the next paint.
    virtual void Invalidate() = 0;
    // A context on the window, outside a paint; what it draws shows once it is destroyed.
    virtual std::unique_ptr<CDC> GetDC() = 0;
    // A timer on the user-interface thread that calls the view's OnTimer every nIntervalMs
    // until killed; setting it again changes the interval.
    virtual void SetTimer(int nIntervalMs) = 0;
    virtual void KillTimer() = 0;
    // From any thread: the view's OnTimer is called once more on the user-interface thread,
    // soon (a timer's tick ahead of time); a window without a timer does nothing.
    virtual void PostTick() {}
    // Gives the window the keyboard, now or when its top-level window is next active.
    virtual void SetFocus() = 0;
    // Where the devices the view opens post their notifications, to be handed to the view's
    // OnDeviceMessage on the user-interface thread; null for a window that carries none, and
    // then the devices report to nobody.
    virtual CDeviceNotifier* GetDeviceNotifier() { return nullptr; }
};

} // namespace mirelo
