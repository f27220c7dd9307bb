// The keyboard's lock states, where the display server reports them (X11).
#pragma once

namespace mirelo {

struct CKeyLocks {
    bool bCaps = false;
    bool bNum = false;
    bool bScroll = false;
};

// False when the display server does not say (offscreen, Wayland).
bool ReadKeyLocks(CKeyLocks& locks);

} // namespace mirelo
