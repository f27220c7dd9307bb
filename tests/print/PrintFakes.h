// A printer's drawing context for tests: a printer of a chosen resolution, sheet and printable
// area, that records the drawing calls as the view's recording context does, and the page
// coordinate system (viewport extent, window origin, clip) in force when each page drew. Its
// text is a fixed-pitch face: each character half as wide as the size is high, a line as high
// as the size, in the printer's dots; the texts drawn are kept apart from the lines.
#pragma once

#include <string>
#include <vector>

#include "platform/PrintContext.h"
#include "platform/PrintJob.h"
#include "view/ViewFakes.h"

namespace mirelo::test {

struct CPrinterSpec {
    int nDpiX = 600;
    int nDpiY = 600;
    CSize page{4961, 7016};
    CPoint offset{0, 0};
};

struct CMapState {
    EMapMode eMode = EMapMode::Text;
    CSize viewportExt{1, 1};
    CPoint windowOrg{0, 0};
    std::vector<CRect> aClips; // intersected in order, in the mapping of their time
    bool operator==(const CMapState&) const = default;
};

class CRecordingPrintDC : public CPrintDC {
public:
    CRecordingPrintDC(const CPrinterSpec& printer, std::vector<CDrawCall>& aLog)
        : m_printer(printer), m_lines(aLog) {}

    CPen SelectPen(const CPen& pen) override { return m_lines.SelectPen(pen); }
    void MoveTo(int x, int y) override { m_lines.MoveTo(x, y); }
    void LineTo(int x, int y) override {
        m_lines.LineTo(x, y);
        m_drawn = m_state;
        m_bDrewInAnisotropic = m_bDrewInAnisotropic || m_state.eMode == EMapMode::Anisotropic;
    }
    void FillSolidRect(const CRect& rc, COLORREF cr) override { m_lines.FillSolidRect(rc, cr); }
    void XorRectangle(const CRect& rc) override { m_lines.XorRectangle(rc); }

    int SaveDC() override {
        m_aSaved.push_back(m_state);
        return static_cast<int>(m_aSaved.size());
    }
    bool RestoreDC(int nSavedDC) override {
        if (nSavedDC != -1 || m_aSaved.empty()) {
            return false;
        }
        m_state = m_aSaved.back();
        m_aSaved.pop_back();
        return true;
    }
    void SetMapMode(EMapMode eMode) override {
        m_state.eMode = eMode;
        m_state.viewportExt = CSize{1, 1};
    }
    CSize GetViewportExt() override {
        if (m_state.eMode == EMapMode::LoMetric) {
            return CSize{m_printer.nDpiX, -m_printer.nDpiY};
        }
        return m_state.viewportExt;
    }
    void SetViewportExt(int nCx, int nCy) override { m_state.viewportExt = CSize{nCx, nCy}; }
    void SetWindowOrg(int x, int y) override { m_state.windowOrg = CPoint{x, y}; }
    void IntersectClipRect(const CRect& rc) override {
        m_state.aClips.push_back(rc);
        m_lastPageState = m_state;
    }
    CSize GetPhysPageSize() override { return m_printer.page; }
    CPoint GetPrintingOffset() override { return m_printer.offset; }
    CSize GetTextExtent(const std::string& strText, int nPoints) override {
        int nChars = 0;
        for (char c : strText) {
            nChars += (static_cast<unsigned char>(c) & 0xc0) != 0x80 ? 1 : 0;
        }
        const int nDots = nPoints * m_printer.nDpiY / 72;
        const CSize unit =
            m_state.eMode == EMapMode::Anisotropic ? m_state.viewportExt : CSize{1, 1};
        return CSize{(nChars * nDots / 2 + unit.nCx - 1) / unit.nCx,
                     (nDots + unit.nCy - 1) / unit.nCy};
    }
    void TextOut(int x, int y, const std::string& strText, int nPoints) override {
        m_aTexts.push_back(CText{x, y, strText, nPoints, !m_state.aClips.empty()});
    }

    struct CText {
        int x;
        int y;
        std::string strText;
        int nPoints;
        bool bClipped; // drawn after the page set its clip
    };
    std::vector<CText> m_aTexts;

    // The state in which the last page set its clip, and the one of the last line drawn.
    CMapState m_lastPageState;
    CMapState m_drawn;
    bool m_bDrewInAnisotropic = false;
    std::vector<CMapState> m_aSaved;

private:
    CPrinterSpec m_printer;
    CRecordingDC m_lines;
    CMapState m_state;
};

// Sheets of the recording printer; cancels after the page given (0: never).
class CRecordingSheets : public CPrintSheets {
public:
    CRecordingSheets(const CPrinterSpec& printer, std::vector<CDrawCall>& aLog)
        : m_dc(printer, aLog) {}
    CPrintDC& GetDC() override { return m_dc; }
    bool NewSheet() override { return ++m_nSheets, true; }
    bool PageDone(unsigned uPage) override {
        m_aPagesDone.push_back(uPage);
        return m_uCancelAfter == 0 || uPage < m_uCancelAfter;
    }
    CRecordingPrintDC m_dc;
    int m_nSheets = 0;
    unsigned m_uCancelAfter = 0;
    std::vector<unsigned> m_aPagesDone;
};

} // namespace mirelo::test
