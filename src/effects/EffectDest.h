// Where an effect writes its output: into the caller's sample block, each frame of the range at
// its own offset, or into a file as the frames are produced (CEffectFileOut), so that no block
// of the sound's size is needed. A file out takes the frames at the offsets the block would
// hold them, moved by a base, from the parts of an effect that run side by side; a part writes
// whole pieces of its own frames only. After the first failure nothing more is written, and
// the routine runs on to its end as it would: the caller asks GetError once it returned.
#pragma once

#include <atomic>
#include <cstdint>

namespace mirelo {

class CEffectFileOut {
public:
    // Byte b of the block's layout goes to byte llBase + b of the descriptor, which stays the
    // caller's.
    CEffectFileOut(int fd, std::int64_t llBase) : m_fd(fd), m_llBase(llBase) {}

    // Writes llBytes at block offset llAt; safe from several threads at once.
    void Write(const std::uint8_t* p, std::int64_t llBytes, std::int64_t llAt);
    // The source read shorter than it was at the opening (cut short, or a read failed): the
    // frames written from it are not the sound's.
    void SourceCutShort() { m_bCutShort.store(true); }
    bool IsSourceCutShort() const { return m_bCutShort.load(); }
    // The errno of the first write that failed, 0 when every write went through.
    int GetError() const { return m_nError.load(); }

private:
    int m_fd;
    std::int64_t m_llBase;
    std::atomic<int> m_nError{0};
    std::atomic<bool> m_bCutShort{false};
};

struct CEffectDest {
    // Implicit, so that a block's address is a destination as it always was.
    CEffectDest(std::uint8_t* pBlockBytes) : pBlock(pBlockBytes) {}
    CEffectDest(CEffectFileOut& out) : pFileOut(&out) {}

    std::uint8_t* pBlock = nullptr;
    CEffectFileOut* pFileOut = nullptr;
};

} // namespace mirelo
