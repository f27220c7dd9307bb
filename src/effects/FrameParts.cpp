/*
 * Cuts a frame span into nearly equal contiguous parts, limited by cores, caller and minimum
 * length.
 */
#include "effects/FrameParts.h"

#include <algorithm>

namespace mirelo {

CFrameParts SplitFrames(std::int64_t llFirst, std::int64_t llEnd, std::int64_t llMinPart,
                        int nMaxParts) {
    CFrameParts parts;
    if (llEnd <= llFirst) {
        return parts;
    }
    std::int64_t llFrames = llEnd - llFirst;
    // hardware_concurrency may return 0 when the count is unknown.
    std::int64_t llCores = std::max<std::int64_t>(1, std::thread::hardware_concurrency());
    std::int64_t llParts =
        std::min<std::int64_t>({llCores, std::min(nMaxParts, kMaxFrameParts),
                                std::max<std::int64_t>(1, llFrames / llMinPart)});
    parts.nParts = static_cast<int>(llParts);
    for (std::int64_t i = 0; i <= llParts; ++i) {
        // Multiplying before dividing spreads the remainder and ends exactly at llEnd: 10 frames
        // in 3 parts give 0, 3, 6, 10.
        parts.anBounds[i] = llFirst + llFrames * i / llParts;
    }
    return parts;
}

} // namespace mirelo
