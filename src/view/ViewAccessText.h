// What a screen reader says of the waveform view, worked out from plain numbers so that it is
// the same on every desktop: the name, and a value that tells where the user is — the
// selection's start and length, or the cursor's time when nothing is selected — and the zoom
// level. Times are in seconds with three decimals, as the status bar shows them.
//
// Rules of use: frames are counted in the sound's current format; a rate of 0 or a sound of
// no frames says that there is no sound.
#pragma once

#include <cstdint>

#include "platform/ViewEvents.h"

namespace mirelo {

struct CViewAccessFacts {
    std::uint32_t dwRate = 0;
    std::uint64_t ullFrames = 0;
    // The selection's first frame and length; a length of 0 for no selection.
    std::uint64_t ullSelectionStart = 0;
    std::uint64_t ullSelectionLength = 0;
    // Where the keys act when nothing is selected.
    std::uint64_t ullCursorFrame = 0;
    int nZoomLevel = 0;
};

CViewAccessText MakeViewAccessText(const CViewAccessFacts& facts);

} // namespace mirelo
