// Printing on a drawing context: the page's coordinate system and what the printer reports
// of its paper, plus the print information a job hands to every page.
//
// A printing context starts in device units (dots). MapMode::LoMetric is the measuring mode:
// its viewport extent reads as the printer's dots per inch (x, and y negated, as the 0.1 mm
// mode's upward y makes it). MapMode::Anisotropic maps a logical unit to the viewport extent's
// dots with a window extent of 1 by 1: device = (logical - window origin) * extent, measured
// from the printable area's corner. Clipping is in logical units of the mapping when it is set
// and stays where it was put on paper. RestoreDC(-1) returns to the state of the last SaveDC.
// Text is black, in the program's font at a size in points on paper, whatever the mapping.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DrawContext.h"

namespace mirelo {

struct CSize {
    int nCx = 0;
    int nCy = 0;
    bool operator==(const CSize&) const = default;
};

struct CPoint {
    int x = 0;
    int y = 0;
    bool operator==(const CPoint&) const = default;
};

enum class EMapMode { Text, LoMetric, Anisotropic };

class CPrintDC : public CDC {
public:
    // The saved state's number (from 1); RestoreDC(-1) pops the last one.
    virtual int SaveDC() = 0;
    virtual bool RestoreDC(int nSavedDC) = 0;
    virtual void SetMapMode(EMapMode eMode) = 0;
    virtual CSize GetViewportExt() = 0;
    virtual void SetViewportExt(int nCx, int nCy) = 0;
    virtual void SetWindowOrg(int x, int y) = 0;
    virtual void IntersectClipRect(const CRect& rc) = 0;
    // The whole sheet in dots, and the printable area's distance from its top-left corner.
    virtual CSize GetPhysPageSize() = 0;
    virtual CPoint GetPrintingOffset() = 0;
    // The box of a line of UTF-8 text in logical units, rounded up: its advance, and the
    // font's ascent, the height above the baseline that holds capitals and digits (descenders
    // reach below the box by less than a third of it); and the text drawn with the box's
    // top-left corner at (x, y).
    virtual CSize GetTextExtent(const std::string& strText, int nPoints) = 0;
    virtual void TextOut(int x, int y, const std::string& strText, int nPoints) = 0;
};

// The print dialog's settings a view asks for before the job.
enum EPrintDialogFlags : std::uint32_t {
    PD_SELECTION = 0x1,
    PD_NOSELECTION = 0x4,
    PD_NOPAGENUMS = 0x8,
    PD_SHOWHELP = 0x800,
    PD_ENABLEPRINTTEMPLATE = 0x4000,
};

struct CPrintInfo {
    std::uint32_t m_dwFlags = 0;
    const char* m_pszTemplateName = nullptr;
    unsigned m_uMinPage = 1;
    unsigned m_uMaxPage = 0xffff;
    // The page being drawn, from 1.
    unsigned m_uCurPage = 1;
    // Cleared by the page that ends the job.
    bool m_bContinuePrinting = true;
    // Set by a page whose area inside the margins holds no row or no frame step: the layout
    // leaves nothing to print on this printer.
    bool m_bNoRoom = false;
    // No dialog: the default printer or the one named for the job.
    bool m_bDirect = false;
    bool m_bPreview = false;

    void SetMinPage(unsigned n) { m_uMinPage = n; }
    void SetMaxPage(unsigned n) { m_uMaxPage = n; }
    unsigned GetMaxPage() const { return m_uMaxPage; }
};

// The framework's side of printing that a view's hooks call: the dialog and the printer.
class CPrintFramework {
public:
    virtual ~CPrintFramework() = default;
    // Shows the print dialog (unless the job is direct) and readies the printer; false when
    // the user cancelled or no printer can be used.
    virtual bool DoPreparePrinting(CPrintInfo& info) = 0;
};

} // namespace mirelo
