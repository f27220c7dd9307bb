// The recovery manifest: what the editor needs to rebuild the unsaved sound after a crash,
// as a small text file in its claimed folder. It names the document's path (with the identity
// of the file there when it was opened or saved, to tell whether it has changed since), the
// history's states in order with the state files that hold them, and which state is current.
// The current state is either a file of its own, or the change (CChange) over the state
// before it, whose file is then the base to apply it to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/Change.h"
#include "platform/FileIdentity.h"

namespace mirelo {

struct CRecoveryManifest {
    struct CState {
        std::string strFile; // empty: the current state, held as its change over the one before
        std::uint32_t dwBytes = 0;
        CChange change;            // the change that led to this state
        std::string strPathBefore; // the document's path before a recording
    };

    std::string strPath;
    CFileIdentity file; // nSize -1: no file was known at the path
    std::vector<CState> aStates;
    std::size_t iCurrent = 0;

    std::string ToText() const;
    // False for a text this program did not write, or one that cannot rebuild a sound.
    static bool FromText(const std::string& strText, CRecoveryManifest& manifest);
    // Whether the file at the path is the one the document came from.
    bool IsFileUnchanged() const;
};

} // namespace mirelo
