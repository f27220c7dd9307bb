#include "platform/qt/QtMeasureDC.h"

#include <climits>

namespace mirelo {

unsigned CountJobPages(CView& view, const CPrinterGeometry& geometry) {
    // A page past the end of any sound ends the job, and the page that ends it names the last.
    CMeasureDC dc(geometry);
    CPrintInfo info;
    info.m_uCurPage = UINT_MAX;
    view.OnPrint(dc, info);
    return info.m_bContinuePrinting ? UINT_MAX : info.GetMaxPage();
}

bool JobHasRoom(CView& view, const CPrinterGeometry& geometry) {
    CMeasureDC dc(geometry);
    CPrintInfo info;
    view.OnPrint(dc, info);
    return !info.m_bNoRoom;
}

} // namespace mirelo
