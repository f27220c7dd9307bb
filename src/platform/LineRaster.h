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

template <class TSetPixel>
void RasterLine(int nX0, int nY0, int nX1, int nY1, TSetPixel&& setPixel) {
    const std::int64_t llDx = std::abs(static_cast<std::int64_t>(nX1) - nX0);
    const std::int64_t llDy = std::abs(static_cast<std::int64_t>(nY1) - nY0);
    const int nSx = nX1 > nX0 ? 1 : -1;
    const int nSy = nY1 > nY0 ? 1 : -1;
    const bool bXMajor = llDx >= llDy;
    const std::int64_t llMajor = bXMajor ? llDx : llDy;
    const std::int64_t llMinor = bXMajor ? llDy : llDx;
    // The minor offset at step i is round(i * minor / major), halves up: the error term holds
    // 2 * i * minor + major - 2 * major * offset, and the offset grows when it reaches 2 * major.
    std::int64_t llError = llMajor;
    int x = nX0;
    int y = nY0;
    for (std::int64_t i = 0; i < llMajor; ++i) {
        setPixel(x, y);
        llError += 2 * llMinor;
        const bool bMinorStep = llError >= 2 * llMajor;
        if (bMinorStep) {
            llError -= 2 * llMajor;
        }
        if (bXMajor) {
            x += nSx;
            y += bMinorStep ? nSy : 0;
        } else {
            y += nSy;
            x += bMinorStep ? nSx : 0;
        }
    }
}

} // namespace mirelo
