// The toolkit's keys as the view's window reports them to the view (CViewEvents::OnKeyDown):
// the virtual-key code of each key the view knows, the modifiers held, and whether the press
// is one that a held key repeats.
#pragma once

#include <QKeyEvent>

namespace mirelo {

// False for a key the view does not know.
bool ToViewKey(const QKeyEvent& event, int& nKey, unsigned& nFlags);

} // namespace mirelo
