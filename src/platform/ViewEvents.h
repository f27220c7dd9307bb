// What the view's window reports to the view it shows: paints, the left mouse button and mouse
// moves in client coordinates, the horizontal scroll bar's notifications, the other keys, the
// window's timer and the wave devices' notifications; and what the window asks of the view for
// the desktop's accessibility (a screen reader's name and value of the view).
//
// Rules of use: the window calls these on the user-interface thread only, one at a time; a
// device notification posted on a device thread reaches OnDeviceMessage there, in order. A
// key goes to OnKeyDown first, and a whole notch of the wheel to OnMouseWheel; what the view
// does not take arrives as the scroll notification it stands for (the arrows, Page Up/Down,
// Home, End, the wheel). A change of size arrives as the paint that follows it (the view lays
// itself out at every paint).
#pragma once

#include <string>

#include "platform/DrawContext.h"
#include "platform/MenuResources.h"
#include "platform/WaveDevice.h"

namespace mirelo {

// The modifiers held with a key or a notch of the wheel, as the flags of OnKeyDown and
// OnMouseWheel, and MK_REPEAT for the presses a held key repeats.
enum EKeyFlag : unsigned {
    MK_SHIFT = 0x04,
    MK_CONTROL = 0x08,
    MK_ALT = 0x20,
    MK_REPEAT = 0x4000,
};

// What a screen reader says of the view: its name, and a value spoken as text; the value's
// leading time and the sound's length in seconds, for readers that want a number.
struct CViewAccessText {
    std::string strName;
    std::string strValue;
    double dSeconds = 0.0;
    double dLengthSeconds = 0.0;
};

class CViewEvents {
public:
    virtual ~CViewEvents() = default;
    // Paints the whole client area into dc.
    virtual void OnDraw(CDC& dc) = 0;
    virtual void OnLButtonDown(int x, int y) = 0;
    virtual void OnLButtonUp(int x, int y) = 0;
    virtual void OnMouseMove(int x, int y) = 0;
    // A key pressed (an EVirtualKey or a capital letter) with the EKeyFlag flags; true when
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
    // The name and value as they are now; the window tells the desktop when the value changed.
    virtual CViewAccessText GetAccessText() = 0;
};

} // namespace mirelo
