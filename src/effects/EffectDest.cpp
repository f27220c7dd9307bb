/*
 * Writes pieces at their own file offsets, with one atomic error code shared by the threads.
 */
#include "effects/EffectDest.h"

#include <cerrno>

#include "platform/FileIo.h"

namespace mirelo {

void CEffectFileOut::Write(const std::uint8_t* p, std::int64_t llBytes, std::int64_t llAt) {
    if (m_nError.load() != 0 || llBytes <= 0) {
        return;
    }
    if (!WriteAllAt(m_fd, p, static_cast<std::size_t>(llBytes),
                    static_cast<std::uint64_t>(m_llBase + llAt))) {
        int nNone = 0;
        // Only a 0 is replaced, so a later failure keeps the first code; EIO stops an errno of 0
        // passing for success.
        m_nError.compare_exchange_strong(nNone, errno != 0 ? errno : EIO);
    }
}

} // namespace mirelo
