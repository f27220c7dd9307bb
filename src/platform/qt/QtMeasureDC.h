// A printing context that draws nothing: a page run through a view's OnPrint on it, with the
// printer's geometry, tells whether the page ends the job and how many pages the job takes.
// Text is measured as the printer's context measures it.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Document.h"
#include "platform/PrintContext.h"
#include "platform/qt/QtPrintDC.h"
#include "platform/qt/QtPrintText.h"

namespace mirelo {

class CMeasureDC : public CPrintDC {
public:
    explicit CMeasureDC(const CPrinterGeometry& geometry)
        : m_geometry(geometry), m_text(geometry.nDpiY) {}
    CPen SelectPen(const CPen& pen) override {
        CPen old = m_pen;
        m_pen = pen;
        return old;
    }
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void FillSolidRect(const CRect&, COLORREF) override {}
    void XorRectangle(const CRect&) override {}
    int SaveDC() override {
        m_aSaved.push_back(m_eMode);
        return static_cast<int>(m_aSaved.size());
    }
    bool RestoreDC(int) override {
        if (m_aSaved.empty()) {
            return false;
        }
        m_eMode = m_aSaved.back();
        m_aSaved.pop_back();
        return true;
    }
    void SetMapMode(EMapMode eMode) override {
        m_eMode = eMode;
        m_ext = CSize{1, 1};
    }
    CSize GetViewportExt() override {
        return m_eMode == EMapMode::LoMetric ? CSize{m_geometry.nDpiX, -m_geometry.nDpiY} : m_ext;
    }
    void SetViewportExt(int nCx, int nCy) override { m_ext = CSize{nCx, nCy}; }
    void SetWindowOrg(int, int) override {}
    void IntersectClipRect(const CRect&) override {}
    CSize GetPhysPageSize() override { return m_geometry.page; }
    CPoint GetPrintingOffset() override { return m_geometry.offset; }
    CSize GetTextExtent(const std::string& strText, int nPoints) override {
        const QSizeF box = m_text.Extent(QString::fromStdString(strText), nPoints);
        const CSize unit = m_eMode == EMapMode::Anisotropic
                               ? CSize{std::max(m_ext.nCx, 1), std::max(m_ext.nCy, 1)}
                               : CSize{1, 1};
        return CSize{static_cast<int>(std::ceil(box.width() / unit.nCx)),
                     static_cast<int>(std::ceil(box.height() / unit.nCy))};
    }
    void TextOut(int, int, const std::string&, int) override {}

private:
    CPrinterGeometry m_geometry;
    CQtPrintText m_text;
    CPen m_pen;
    EMapMode m_eMode = EMapMode::Text;
    CSize m_ext{1, 1};
    std::vector<EMapMode> m_aSaved;
};

// The pages the view's job takes on the printer's geometry.
unsigned CountJobPages(CView& view, const CPrinterGeometry& geometry);

// Whether the page inside the margins holds a row of a frame step on the printer's geometry;
// a job without room would print nothing but empty sheets.
bool JobHasRoom(CView& view, const CPrinterGeometry& geometry);

} // namespace mirelo
