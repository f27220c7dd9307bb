// What the view's window reports to the view it shows: paints, the left mouse button and mouse
// moves in client coordinates, the horizontal scroll bar's notifications, the window's timer
// and the wave devices' notifications.
//
// Rules of use: the window calls these on the user-interface thread only, one at a time; a
// device notification posted on a device thread reaches OnDeviceMessage there, in order. The
// keys and the wheel arrive as the scroll notifications they stand for, and a change of size
// as the paint that follows it (the view lays itself out at every paint).
#pragma once

#include "platform/DrawContext.h"
#include "platform/WaveDevice.h"

namespace mirelo {

class CViewEvents {
public:
    virtual ~CViewEvents() = default;
    // Paints the whole client area into dc.
    virtual void OnDraw(CDC& dc) = 0;
    virtual void OnLButtonDown(int x, int y) = 0;
    virtual void OnLButtonUp(int x, int y) = 0;
    virtual void OnMouseMove(int x, int y) = 0;
    // nSBCode is one of the SB_ scroll codes; nPos the thumb's position for the thumb codes.
    virtual void OnHScroll(int nSBCode, int nPos) = 0;
    // The timer set through CViewWindow::SetTimer elapsed.
    virtual void OnTimer() = 0;
    virtual void OnDeviceMessage(EWaveMessage eMessage, WAVEHDR* pHdr) = 0;
};

} // namespace mirelo
