// What the view's window reports to the view it shows: paints, the left mouse button and mouse
// moves in client coordinates, the horizontal scroll bar's notifications, the window's timer
// and the wave devices' notifications.
//
// Rules of use: the window calls these on the user-interface thread only, one at a time; a
// device notification posted on a device thread reaches OnDeviceMessage there, in order. A
// key goes to OnKeyDown first, and a whole notch of the wheel to OnMouseWheel; what the view
// does not take arrives as the scroll notification it stands for (the arrows, Page Up/Down,
// Home, End, the wheel). A change of size arrives as the paint that follows it (the view lays
// itself out at every paint).
#pragma once

#include "platform/DrawContext.h"
#include "platform/MenuResources.h"
#include "platform/WaveDevice.h"

namespace mirelo {

// The modifier keys held, in the flags of OnKeyDown and OnMouseWheel.
enum : unsigned {
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
};

class CViewEvents {
public:
    virtual ~CViewEvents() = default;
    // Paints the whole client area into dc.
    virtual void OnDraw(CDC& dc) = 0;
    virtual void OnLButtonDown(int x, int y) = 0;
    virtual void OnLButtonUp(int x, int y) = 0;
    virtual void OnMouseMove(int x, int y) = 0;
    // A key pressed (an EVirtualKey or a capital letter) with the MK_ modifiers held; true when
    // the view took it.
    virtual bool OnKeyDown(int, unsigned) { return false; }
    // One notch of the wheel at a client point, with the MK_ modifiers held: a delta of 120
    // turned away from the user, -120 towards; true when the view took it.
    virtual bool OnMouseWheel(unsigned, int, int, int) { return false; }
    // nSBCode is one of the SB_ scroll codes; nPos the thumb's position for the thumb codes.
    virtual void OnHScroll(int nSBCode, int nPos) = 0;
    // The timer set through CViewWindow::SetTimer elapsed.
    virtual void OnTimer() = 0;
    virtual void OnDeviceMessage(EWaveMessage eMessage, WAVEHDR* pHdr) = 0;
};

} // namespace mirelo
