#include "document/WaveLoader.h"

#include <algorithm>
#include <unistd.h>

#include "platform/FileIo.h"

namespace mirelo {

namespace {

// Large enough that a read costs little beside its copy, small enough that the complete part
// grows smoothly and the threads share the work evenly.
constexpr std::uint64_t kPieceBytes = std::uint64_t{8} << 20;
// From the page cache one thread copies about 2 GB/s; four keep pace with the summary, more
// only fight over the memory bus.
constexpr unsigned kMaxThreads = 4;

} // namespace

CWaveLoader::~CWaveLoader() {
    Cancel();
}

void CWaveLoader::Start(int fd, std::uint64_t nDataOffset, std::uint8_t* pBlock,
                        std::uint64_t nFirst, std::uint64_t nBytes, CGate gate) {
    m_fd = fd;
    m_nDataOffset = nDataOffset;
    m_pBlock = pBlock;
    m_nFirst = nFirst;
    m_nBytes = nBytes;
    m_gate = std::move(gate);
    m_nPieces = static_cast<std::size_t>((nBytes - nFirst + kPieceBytes - 1) / kPieceBytes);
    m_abDone.assign(m_nPieces, false);
    m_nDonePrefix = 0;
    m_nNextPiece.store(0);
    m_bStop.store(false);
    m_nReady.store(nFirst, std::memory_order_release);
    if (m_nPieces == 0) {
        m_eState.store(EState::Complete, std::memory_order_release);
        return;
    }
    m_eState.store(EState::Reading, std::memory_order_release);
    const unsigned nCores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned nThreads =
        static_cast<unsigned>(std::min<std::size_t>({kMaxThreads, nCores, m_nPieces}));
    m_nRunning = nThreads;
    for (unsigned i = 0; i < nThreads; ++i) {
        m_threads.emplace_back([this] { Run(); });
    }
}

void CWaveLoader::Cancel() {
    m_bStop.store(true);
    Wait();
}

void CWaveLoader::Wait() {
    for (std::thread& thread : m_threads) {
        thread.join();
    }
    m_threads.clear();
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

void CWaveLoader::Run() {
    for (;;) {
        const std::size_t nPiece = m_nNextPiece.fetch_add(1);
        if (nPiece >= m_nPieces || m_bStop.load()) {
            break;
        }
        const std::uint64_t nStart = m_nFirst + nPiece * kPieceBytes;
        if (m_gate) {
            m_gate(nStart, m_bStop);
        }
        if (m_bStop.load()) {
            break;
        }
        const std::uint64_t nLength = std::min(kPieceBytes, m_nBytes - nStart);
        PieceDone(nPiece, ReadAllAt(m_fd, m_pBlock + nStart, static_cast<std::size_t>(nLength),
                                    m_nDataOffset + nStart));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The last thread out settles the state: complete only when every piece arrived.
    if (--m_nRunning == 0 && m_eState.load() == EState::Reading) {
        m_eState.store(m_nDonePrefix == m_nPieces ? EState::Complete : EState::Failed,
                       std::memory_order_release);
    }
}

void CWaveLoader::PieceDone(std::size_t nPiece, bool bOk) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!bOk) {
        // The file no longer holds the sound: the others stop at their next piece.
        m_bStop.store(true);
        m_eState.store(EState::Failed, std::memory_order_release);
        return;
    }
    m_abDone[nPiece] = true;
    while (m_nDonePrefix < m_nPieces && m_abDone[m_nDonePrefix]) {
        ++m_nDonePrefix;
    }
    m_nReady.store(std::min(m_nBytes, m_nFirst + m_nDonePrefix * kPieceBytes),
                   std::memory_order_release);
}

} // namespace mirelo
