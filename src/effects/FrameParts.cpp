#include "effects/FrameParts.h"

#include <algorithm>

namespace mirelo {

CFrameParts SplitFrames(std::int64_t nFirst, std::int64_t nEnd, std::int64_t nMinPart,
                        int nMaxParts) {
    CFrameParts parts;
    if (nEnd <= nFirst) {
        return parts;
    }
    std::int64_t nFrames = nEnd - nFirst;
    std::int64_t nCores = std::max<std::int64_t>(1, std::thread::hardware_concurrency());
    std::int64_t nParts = std::min<std::int64_t>({nCores, std::min(nMaxParts, kMaxFrameParts),
                                                  std::max<std::int64_t>(1, nFrames / nMinPart)});
    parts.nParts = static_cast<int>(nParts);
    for (std::int64_t i = 0; i <= nParts; ++i) {
        parts.anBounds[i] = nFirst + nFrames * i / nParts;
    }
    return parts;
}

} // namespace mirelo
