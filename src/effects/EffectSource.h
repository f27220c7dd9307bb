// Where an effect reads its sound: a WAV file named by its path (the undo snapshot), or a WAV
// file already open, read through that descriptor (mirelo-cli's input, read through the
// descriptor that loaded it, so that a file renamed over its name meanwhile is never read).
// The descriptor stays the caller's: the effect reads a duplicate of it and never closes it.
#pragma once

#include <string>

namespace mirelo {

struct CEffectSource {
    CEffectSource(const std::string& strFile) : strPath(strFile) {}
    CEffectSource(const char* pszFile) : strPath(pszFile) {}
    static CEffectSource Descriptor(int nOpenFd) {
        CEffectSource source("");
        source.nFd = nOpenFd;
        return source;
    }

    std::string strPath;
    int nFd = -1;
};

} // namespace mirelo
