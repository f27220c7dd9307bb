// Side-by-side work on an effect whose output frames depend only on the source (and on state
// that can be recomputed cheaply at any frame): the frames are split into a few parts, each
// running on its own core. A part that reads through a stream of its own holds one window
// buffer, so those parts are few; a part that works on the destination in place holds none.
#pragma once

#include <cstdint>
#include <thread>

#include "effects/EffectStream.h"

namespace mirelo {

constexpr int kMaxFrameParts = 8;
// Each stream part holds a window buffer of its own; four keep a run within a few MiB of the
// sound.
constexpr int kMaxStreamParts = 4;

struct CFrameParts {
    int nParts = 0;
    std::int64_t anBounds[kMaxFrameParts + 1] = {};
};

// [llFirst, llEnd) in at most as many parts as there are cores (and nMaxParts, at most
// kMaxFrameParts), none shorter than llMinPart frames; no part for an empty span.
CFrameParts SplitFrames(std::int64_t llFirst, std::int64_t llEnd, std::int64_t llMinPart,
                        int nMaxParts = kMaxStreamParts);

// Runs fn(nPart, first, end) for every part, the first on the calling thread, the others on
// threads of their own (or after it, on the calling thread, when no thread can be started).
template <class TFn> void RunPartsSideBySide(const CFrameParts& parts, TFn&& fn) {
    std::thread aThreads[kMaxFrameParts];
    bool abInline[kMaxFrameParts] = {};
    for (int i = 1; i < parts.nParts; ++i) {
        try {
            aThreads[i] = std::thread([&, i] { fn(i, parts.anBounds[i], parts.anBounds[i + 1]); });
        } catch (...) {
            abInline[i] = true;
        }
    }
    if (parts.nParts > 0) {
        fn(0, parts.anBounds[0], parts.anBounds[1]);
    }
    for (int i = 1; i < parts.nParts; ++i) {
        if (abInline[i]) {
            fn(i, parts.anBounds[i], parts.anBounds[i + 1]);
        } else {
            aThreads[i].join();
        }
    }
}

// Runs fn(stream, nPart, first, end) for every part, each on a stream in the state of
// OpenAtFrame(source, first - llOpenBehind) (not before frame 0): the first part on source
// itself, moved there, on the calling thread, the others on streams of their own that read
// source's open file. Returns false, having run nothing and with source in its opening state,
// when a part's stream cannot be made.
//
// With llOpenBehind 0 each part's stream is in the very state the one stream would have, which
// is exact for an effect that never reads ahead of the frame it produces. An effect whose reads
// all lie within a window's span around the frame produced reads every frame exactly whatever
// the stream's state, and opens each part far enough behind for its first reads.
template <class TFn>
bool RunFrameParts(CEffectStream& source, const CFrameParts& parts, std::int64_t llOpenBehind,
                   TFn&& fn) {
    auto OpenFrame = [&](int i) {
        std::int64_t llOpen = parts.anBounds[i] - llOpenBehind;
        return llOpen < 0 ? 0 : llOpen;
    };
    CEffectStream aStreams[kMaxFrameParts];
    for (int i = 1; i < parts.nParts; ++i) {
        if (aStreams[i].OpenAtFrame(source, OpenFrame(i)) != EEffectResult::Ok) {
            return false;
        }
    }
    if (parts.nParts > 0) {
        source.MoveToFrame(OpenFrame(0));
    }
    RunPartsSideBySide(parts, [&](int i, std::int64_t a, std::int64_t b) {
        fn(i == 0 ? source : aStreams[i], i, a, b);
    });
    return true;
}

} // namespace mirelo
