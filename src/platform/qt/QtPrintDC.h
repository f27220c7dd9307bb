// The printing drawing context on a QPainter whose device is a printer, a PDF file or a preview
// page. Device units are the printer's dots, measured from the printable area's corner; a base
// transform (the identity on a printer, a scale for the preview) takes them to the painter's
// device. Lines follow the pixel rules of platform/DrawContext.h, in logical units, with flat
// ends. Consecutive segments of one pen that meet end to start are gathered into one polyline
// (at printer resolution the marks are the same), so that a page of many thousand steps stays
// small; a pen change, a state change, text or Flush draws what was gathered. Text is set in
// device dots, upright and unscaled by the mapping, at the position the mapping gives.
#pragma once

#include <vector>

#include <QPainter>
#include <QPolygon>

#include "platform/PrintContext.h"
#include "platform/qt/QtPrintText.h"

namespace mirelo {

struct CPrinterGeometry {
    int nDpiX = 600;
    int nDpiY = 600;
    CSize page;    // the whole sheet, in dots
    CPoint offset; // the printable area's corner from the sheet's, in dots
};

class CQtPrintDC : public CPrintDC {
public:
    CQtPrintDC(QPainter& painter, const CPrinterGeometry& geometry,
               const QTransform& base = QTransform());
    ~CQtPrintDC() override;

    CPen SelectPen(const CPen& pen) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void FillSolidRect(const CRect& rc, COLORREF crColor) override;
    void XorRectangle(const CRect& rc) override;

    int SaveDC() override;
    bool RestoreDC(int nSavedDC) override;
    void SetMapMode(EMapMode eMode) override;
    CSize GetViewportExt() override;
    void SetViewportExt(int nCx, int nCy) override;
    void SetWindowOrg(int x, int y) override;
    void IntersectClipRect(const CRect& rc) override;
    CSize GetPhysPageSize() override;
    CPoint GetPrintingOffset() override;
    CSize GetTextExtent(const std::string& strText, int nPoints) override;
    void TextOut(int x, int y, const std::string& strText, int nPoints) override;

    // Draws the gathered polylines.
    void Flush();

private:
    struct CState {
        EMapMode eMode = EMapMode::Text;
        CSize viewportExt{1, 1};
        CPoint windowOrg{0, 0};
    };
    void ApplyMapping();
    // Dots per logical unit: the viewport extent in the freely scaled mode, 1 otherwise.
    CSize UnitDots() const;

    QPainter& m_painter;
    CPrinterGeometry m_geometry;
    QTransform m_base;
    CState m_state;
    std::vector<CState> m_aSaved;
    CQtPrintText m_text;
    CPen m_pen;
    int m_nX = 0;
    int m_nY = 0;
    // Open polylines of the current pen, each ending where its next segment may start.
    std::vector<QPolygon> m_aPaths;
};

} // namespace mirelo
