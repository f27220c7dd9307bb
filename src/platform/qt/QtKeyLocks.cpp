/*
 * Asks the X server, over the connection Qt already holds, which keyboard indicators are lit and
 * copies three of them into the caller's struct. When it returns false the struct is left
 * untouched.
 */
#include "platform/qt/QtKeyLocks.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace mirelo {

bool ReadKeyLocks(CKeyLocks& locks) {
    auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (pX11 == nullptr || pX11->display() == nullptr) {
        return false;
    }
    Display* pDisplay = pX11->display();
    unsigned int uState = 0;
    if (XkbGetIndicatorState(pDisplay, XkbUseCoreKbd, &uState) != Success) {
        return false;
    }
    // The core keyboard's indicators by name, since their bit positions vary by keymap.
    auto IsOn = [&](const char* pszName) {
        // The True argument keeps the lookup from creating an atom, so a name the server does not
        // know gives 0 and reads as off.
        Atom atom = XInternAtom(pDisplay, pszName, True);
        int nIndex = -1;
        if (atom == 0 ||
            !XkbGetNamedIndicator(pDisplay, atom, &nIndex, nullptr, nullptr, nullptr)) {
            return false;
        }
        return nIndex >= 0 && (uState & (1u << nIndex)) != 0;
    };
    locks.bCaps = IsOn("Caps Lock");
    locks.bNum = IsOn("Num Lock");
    locks.bScroll = IsOn("Scroll Lock");
    return true;
}

} // namespace mirelo
