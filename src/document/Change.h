// A change of the sound as the history and the recovery journal hold it: what the change was
// and over which range, with an effect's confirmed parameters. Every change but a recording
// is deterministic, so that applying it again to the state before it gives the same bytes;
// ToText and FromText carry it through the recovery manifest as one line.
#pragma once

#include <cstdint>
#include <string>

#include "effects/EffectParams.h"

namespace mirelo {

enum class EChange {
    // Not described (a routine handed in by a caller): the state after it is kept as a file.
    Opaque,
    Delete,
    Reverse,
    Effect,
    // The sound recorded replaced the sound, and the document lost its path.
    Recording,
    // A sound from the clipboard put in place of a byte range (of 0 bytes for an insert): its
    // bytes are not in the state before, so the state after is kept as a file.
    Paste,
};

struct CChange {
    EChange eKind = EChange::Opaque;
    // Delete and Paste: the first byte and the byte count (replaced); Reverse and Effect: the first
    // byte and the frame count.
    std::uint32_t dwFirst = 0;
    std::uint32_t dwCount = 0;
    int nEffect = -1; // the row of the effect table
    CEffectParams params;

    // Whether applying it again gives its result.
    bool IsReplayable() const {
        return eKind == EChange::Delete || eKind == EChange::Reverse || eKind == EChange::Effect;
    }
    std::string ToText() const;
    // False for a line this program did not write.
    static bool FromText(const std::string& strText, CChange& change);
};

} // namespace mirelo
