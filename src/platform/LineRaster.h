// The pixels of a 1-pixel line from P to Q: P included, Q excluded, and at each step along the
// major axis the pixel nearest the ideal line. Where the ideal line passes exactly half-way
// between two pixels, the one farther from P is taken, in every direction alike. A line from
// P to P sets nothing.
//
// RasterLine calls the given function once per pixel, in order from P, with integer arithmetic
// only, so that drawing contexts can put the pixels wherever their surface keeps them.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace mirelo {

template <class TSetPixel> void RasterLine(int x0, int y0, int x1, int y1, TSetPixel&& setPixel) {
    const std::int64_t dx = std::abs(static_cast<std::int64_t>(x1) - x0);
    const std::int64_t dy = std::abs(static_cast<std::int64_t>(y1) - y0);
    const int sx = x1 > x0 ? 1 : -1;
    const int sy = y1 > y0 ? 1 : -1;
    const bool bXMajor = dx >= dy;
    const std::int64_t nMajor = bXMajor ? dx : dy;
    const std::int64_t nMinor = bXMajor ? dy : dx;
    // The minor offset at step i is round(i * minor / major), halves up: the error term holds
    // 2 * i * minor + major - 2 * major * offset, and the offset grows when it reaches 2 * major.
    std::int64_t nError = nMajor;
    int x = x0;
    int y = y0;
    for (std::int64_t i = 0; i < nMajor; ++i) {
        setPixel(x, y);
        nError += 2 * nMinor;
        const bool bMinorStep = nError >= 2 * nMajor;
        if (bMinorStep) {
            nError -= 2 * nMajor;
        }
        if (bXMajor) {
            x += sx;
            y += bMinorStep ? sy : 0;
        } else {
            y += sy;
            x += bMinorStep ? sx : 0;
        }
    }
}

} // namespace mirelo
