// The pieces the overview and the zoomed detail pane draw alike: the colours of the panes, a
// lane of a pane (its rectangle, centre line and amplitude), and one min/max column of a lane.
//
// Rules of use: a column's extremes are samples (an 8-bit byte less 128) scaled by the lane's
// amplitude over nDivisor (128 or 32768), both starting at 0 so that every column reaches the
// centre line; a column whose extremes meet is a one-pixel dot on the centre line.
#pragma once

#include "platform/DrawContext.h"

namespace mirelo {

inline constexpr COLORREF kPaneWhite = RGB(255, 255, 255);
inline constexpr COLORREF kPaneLightGrey = RGB(192, 192, 192);
inline constexpr COLORREF kPaneBlack = RGB(0, 0, 0);

struct CWaveLane {
    CRect rc;
    int nY0;
    int A;
};

inline CWaveLane MakeWaveLane(const CRect& rc) {
    const int h = rc.Height();
    return CWaveLane{rc, rc.nTop + h / 2, h / 2 - 1};
}

inline void DrawLine(CDC& dc, int nX0, int nY0, int nX1, int nY1) {
    dc.MoveTo(nX0, nY0);
    dc.LineTo(nX1, nY1);
}

// The lanes' centre lines in light grey; leaves the black pen of the columns selected and
// returns the pen that was.
inline CPen DrawCentreLines(CDC& dc, const CWaveLane (&aLanes)[2], int nLanes) {
    CPen old = dc.SelectPen(CPen{1, kPaneLightGrey});
    for (int l = 0; l < nLanes; ++l) {
        DrawLine(dc, aLanes[l].rc.nLeft, aLanes[l].nY0, aLanes[l].rc.nRight, aLanes[l].nY0);
    }
    dc.SelectPen(CPen{1, kPaneBlack});
    return old;
}

// Column x of each of the nLanes lanes, from the lanes' extremes.
inline void DrawWaveColumn(CDC& dc, const CWaveLane (&aLanes)[2], int nLanes, int x,
                           const int (&aMin)[2], const int (&aMax)[2], int nDivisor) {
    for (int l = 0; l < nLanes; ++l) {
        const CWaveLane& lane = aLanes[l];
        const int nYTop = (lane.A * aMax[l]) / nDivisor;
        const int nYBottom = (lane.A * aMin[l]) / nDivisor;
        const int nXc = lane.rc.nLeft + x;
        if (nYTop != nYBottom) {
            DrawLine(dc, nXc, lane.nY0 - nYTop, nXc, lane.nY0 - nYBottom);
        } else {
            DrawLine(dc, nXc, lane.nY0, nXc + 1, lane.nY0);
        }
    }
}

} // namespace mirelo
