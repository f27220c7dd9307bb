// Side-by-side work on an effect whose output frames depend only on the source (and on state
// that can be recomputed cheaply at any frame): the frames are split into a few parts, each
// part gets its own stream opened at its first frame and runs on its own core. Each part
// stream holds one window buffer, so the memory stays bounded by the number of parts.
#pragma once

#include <cstdint>
#include <thread>

#include "effects/EffectStream.h"

namespace mirelo {

constexpr int kMaxFrameParts = 4;

struct CFrameParts {
    int nParts = 0;
    std::int64_t anBounds[kMaxFrameParts + 1] = {};
};

// [nFirst, nEnd) in at most as many parts as there are cores (and kMaxFrameParts), none
// shorter than nMinPart frames; no part for an empty span.
CFrameParts SplitFrames(std::int64_t nFirst, std::int64_t nEnd, std::int64_t nMinPart);

// Runs fn(stream, nPart, first, end) for every part, each on a stream opened with
// OpenAtFrame(source, first); the first part on the calling thread. Returns false, having run
// nothing, when a part's stream cannot be opened.
template <class TFn>
bool RunFrameParts(const CEffectStream& source, const CFrameParts& parts, TFn&& fn) {
    CEffectStream aStreams[kMaxFrameParts];
    for (int i = 0; i < parts.nParts; ++i) {
        if (aStreams[i].OpenAtFrame(source, parts.anBounds[i]) != kEffectOk) {
            return false;
        }
    }
    std::thread aThreads[kMaxFrameParts];
    bool abInline[kMaxFrameParts] = {};
    for (int i = 1; i < parts.nParts; ++i) {
        try {
            aThreads[i] = std::thread(
                [&, i] { fn(aStreams[i], i, parts.anBounds[i], parts.anBounds[i + 1]); });
        } catch (...) {
            abInline[i] = true;
        }
    }
    if (parts.nParts > 0) {
        fn(aStreams[0], 0, parts.anBounds[0], parts.anBounds[1]);
    }
    for (int i = 1; i < parts.nParts; ++i) {
        if (abInline[i]) {
            fn(aStreams[i], i, parts.anBounds[i], parts.anBounds[i + 1]);
        } else {
            aThreads[i].join();
        }
    }
    return true;
}

} // namespace mirelo
