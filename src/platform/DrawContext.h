// A drawing context as the waveform renderers use it: solid lines and filled rectangles with
// the pen or colour asked for at each call, and the XOR rectangle of the selection band.
//
// Pixel rules every realisation keeps: a line from P to Q sets the pixels from P up to but not
// including Q; a filled rectangle excludes its right and bottom edges; XorRectangle draws a
// rectangle with the default black pen and white brush in XOR mode, so the outline is left as
// it was and the interior (left + 1 .. right - 2, top + 1 .. bottom - 2) is inverted. Nothing is
// antialiased. A pen lives for one SelectPen until the previous one is selected again.
#pragma once

#include <cstdint>

namespace mirelo {

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
    return static_cast<COLORREF>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}
constexpr unsigned GetRValue(COLORREF c) {
    return c & 0xff;
}
constexpr unsigned GetGValue(COLORREF c) {
    return (c >> 8) & 0xff;
}
constexpr unsigned GetBValue(COLORREF c) {
    return (c >> 16) & 0xff;
}

// Left, top, right, bottom; right and bottom are exclusive.
struct CRect {
    int nLeft = 0;
    int nTop = 0;
    int nRight = 0;
    int nBottom = 0;
    int Width() const { return nRight - nLeft; }
    int Height() const { return nBottom - nTop; }
    bool operator==(const CRect&) const = default;
};

struct CPen {
    int nWidth = 1;
    COLORREF crColor = RGB(0, 0, 0);
    bool operator==(const CPen&) const = default;
};

class CDC {
public:
    virtual ~CDC() = default;
    // Selects a pen for the following lines and returns the one it replaces.
    virtual CPen SelectPen(const CPen& pen) = 0;
    virtual void MoveTo(int x, int y) = 0;
    // A line from the current position to (x, y), end point excluded; (x, y) becomes current.
    virtual void LineTo(int x, int y) = 0;
    virtual void FillSolidRect(const CRect& rc, COLORREF crColor) = 0;
    virtual void XorRectangle(const CRect& rc) = 0;
};

} // namespace mirelo
