// What the user and the window do to a view, through the view's own handlers: a paint that
// lays the panes out for the window's size, a drag with the left button, and scroll-bar actions.
// Tests reach a selection or a scroll position with these, as the editor does.
#pragma once

#include <vector>

#include "view/MireloView.h"
#include "view/ViewFakes.h"

namespace mirelo::test {

// A paint into a context nobody looks at: the panes take the window's current size.
inline void Paint(CMireloView& view) {
    std::vector<CDrawCall> aLog;
    CRecordingDC dc(aLog);
    view.OnDraw(dc);
}

// Press at x0, move to x1 and release there, at height y.
inline void Drag(CMireloView& view, int nX0, int nX1, int y) {
    view.OnLButtonDown(nX0, y);
    view.OnMouseMove(nX1, y);
    view.OnLButtonUp(nX1, y);
}

// A press and release at one place: a selection of nothing in that pane.
inline void Click(CMireloView& view, int x, int y) {
    view.OnLButtonDown(x, y);
    view.OnLButtonUp(x, y);
}

// The scroll-bar action nCode (an arrow or a page, which take no position) nTimes over.
inline void Scroll(CMireloView& view, int nCode, int nTimes) {
    for (int i = 0; i < nTimes; ++i) {
        view.OnHScroll(nCode, 0);
    }
}

} // namespace mirelo::test
