/*
 * Translates a Qt key event into the view's key code and flag bits, with Space as the one key
 * accepted.
 */
#include "platform/qt/QtViewKeys.h"

#include "platform/ViewEvents.h"

namespace mirelo {

bool ToViewKey(const QKeyEvent& event, int& nKey, unsigned& nFlags) {
    switch (event.key()) {
    case Qt::Key_Space:
        nKey = VK_SPACE;
        break;
    default:
        // Both outputs are left untouched for other keys.
        return false;
    }
    const Qt::KeyboardModifiers mods = event.modifiers();
    nFlags = 0;
    if (mods.testFlag(Qt::ShiftModifier)) {
        nFlags |= MK_SHIFT;
    }
    if (mods.testFlag(Qt::ControlModifier)) {
        nFlags |= MK_CONTROL;
    }
    if (mods.testFlag(Qt::AltModifier)) {
        nFlags |= MK_ALT;
    }
    // Holding Shift+Space gives MK_SHIFT | MK_REPEAT.
    if (event.isAutoRepeat()) {
        nFlags |= MK_REPEAT;
    }
    return true;
}

} // namespace mirelo
