/*
 * Copies a growing recording out of the document's block and appends it to a streamed WAV on a
 * thread of its own. One mutex guards every handover: Run copies bytes while holding it and writes
 * with it released, and the callers change the state under it and then wake the thread. Once the
 * state has left Recording it never returns there, and the block pointer is dropped in the same
 * step. Finish leaves the remaining bytes in a tail buffer for Run to write and sync, and Wait
 * reads the outcome.
 */
#include "document/TakeStream.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirelo {

namespace {

// How often the device is asked: the file stays well within a second of the recording.
constexpr std::chrono::milliseconds kInterval(250);

} // namespace

CTakeStream::CTakeStream(std::unique_ptr<CStreamedWaveWriter> pWriter, int fdFolder,
                         std::string strName, const std::uint8_t* pBlock,
                         const PCMWAVEFORMAT& format, CPosition position)
    : m_pWriter(std::move(pWriter)), m_fdFolder(fdFolder), m_strName(std::move(strName)),
      m_pBlock(pBlock), m_position(std::move(position)) {
    const std::uint32_t dwAlign = std::max<std::uint32_t>(format.nBlockAlign, 1);
    // A frame of odd size is taken in pairs: 24-bit mono has 3-byte frames, so the unit is 6
    // bytes.
    m_dwUnit = dwAlign % 2 == 0 ? dwAlign : 2 * dwAlign;
    // At least one unit, because an empty buffer would make CopyFrames return 0 and Run's inner
    // loop would never advance.
    m_aVecChunk.resize(std::max<std::uint32_t>(format.nAvgBytesPerSec / m_dwUnit, 1) * m_dwUnit);
    m_thread = std::thread([this] { Run(); });
}

CTakeStream::~CTakeStream() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A finished take keeps its state here, so the join below still lets Run write the tail.
        if (m_eState == EState::Recording) {
            m_eState = EState::Stopped;
            m_pBlock = nullptr;
        }
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::size_t CTakeStream::CopyFrames(std::uint32_t dwEnd, std::vector<std::uint8_t>& aBuffer) {
    const std::size_t iBytes = std::min<std::size_t>(dwEnd - m_dwCopied, aBuffer.size());
    std::memcpy(aBuffer.data(), m_pBlock + m_dwCopied, iBytes);
    m_dwCopied += static_cast<std::uint32_t>(iBytes);
    return iBytes;
}

void CTakeStream::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bFailed) {
        m_wake.wait_for(lock, kInterval, [this] { return m_eState != EState::Recording; });
        if (m_eState != EState::Recording) {
            break;
        }
        std::uint32_t dwEnd = 0;
        if (!m_bDeviceAttached || !m_position(dwEnd)) {
            continue;
        }
        // Rounds down to whole units: with a unit of 6, a position of 1000 gives 996, and the
        // other 4 bytes wait for a later round or for Finish.
        dwEnd -= dwEnd % m_dwUnit;
        // The state is tested again after each append, since Finish or Remove may have cleared
        // m_pBlock while the lock was released.
        while (!m_bFailed && m_eState == EState::Recording && dwEnd > m_dwCopied) {
            const std::size_t iBytes = CopyFrames(dwEnd, m_aVecChunk);
            lock.unlock();
            const bool bOk = m_pWriter->Append(m_aVecChunk.data(), iBytes);
            lock.lock();
            m_bFailed = !bOk;
        }
    }
    if (m_eState == EState::Finished && !m_bFailed) {
        std::vector<std::uint8_t> aTail = std::move(m_aVecTail);
        lock.unlock();
        const bool bOk = m_pWriter->Append(aTail.data(), aTail.size()) && m_pWriter->Sync();
        lock.lock();
        m_bComplete = bOk;
        m_bFailed = !bOk;
    }
}

void CTakeStream::DetachDevice() {
    // Run calls m_position with this lock held, so no query is under way once this returns.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bDeviceAttached = false;
}

void CTakeStream::Finish(std::uint32_t dwBytes) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_eState != EState::Recording) {
            return;
        }
        m_dwFinal = dwBytes;
        if (!m_bFailed && dwBytes > m_dwCopied) {
            m_aVecTail.assign(m_pBlock + m_dwCopied, m_pBlock + dwBytes);
            m_dwCopied = dwBytes;
        }
        m_eState = EState::Finished;
        m_pBlock = nullptr;
    }
    m_wake.notify_all();
}

void CTakeStream::Remove() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_eState = EState::Removed;
        m_pBlock = nullptr;
    }
    m_wake.notify_all();
    // Only the stream's own file goes, whatever has come to stand at its name.
    struct stat stOwn {};
    struct stat stNamed {};
    if (fstat(m_pWriter->GetFd(), &stOwn) == 0 &&
        fstatat(m_fdFolder, m_strName.c_str(), &stNamed, AT_SYMLINK_NOFOLLOW) == 0 &&
        stOwn.st_dev == stNamed.st_dev && stOwn.st_ino == stNamed.st_ino) {
        unlinkat(m_fdFolder, m_strName.c_str(), 0);
    }
}

bool CTakeStream::Wait() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The sizes differ when more was streamed than Finish was told to adopt, and the file then
    // does not count as the take.
    return m_bComplete && m_pWriter->GetDataSize() == m_dwFinal;
}

} // namespace mirelo
