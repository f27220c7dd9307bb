#include "document/WaveLoader.h"

#include <algorithm>
#include <unistd.h>

#include "platform/FileIo.h"

namespace mirelo {

namespace {

// Large enough that a read costs little beside its copy, small enough that the complete part
// grows smoothly and the threads share the work evenly.
constexpr std::uint64_t kPieceBytes = std::uint64_t{8} << 20;
// From the page cache into fresh pages one thread copies and summarises about 0.6 GB/s on a
// busy machine; eight took 0.69 of the time of four for 4 GiB, side by side. More would
// mostly slow the window's own start, whose address-space changes every core that runs a
// reading thread has to hear of.
constexpr unsigned kMaxThreads = 8;
static_assert(kPieceBytes % CWaveSummary::kPieceAlignment == 0,
              "each piece is summarised on its own");

} // namespace

CWaveLoader::~CWaveLoader() {
    Cancel();
}

void CWaveLoader::Start(int fd, std::uint64_t nDataOffset, std::uint8_t* pBlock,
                        std::uint64_t nFirst, std::uint64_t nBytes, unsigned nBits,
                        unsigned nChannels, CGate gate, CSettled settled) {
    m_fd = fd;
    m_nDataOffset = nDataOffset;
    m_pBlock = pBlock;
    m_nFirst = nFirst;
    m_nBytes = nBytes;
    m_gate = std::move(gate);
    m_settled = std::move(settled);
    m_bCancelled.store(false);
    // The pieces lie on multiples of their size, the first from nFirst to the next multiple.
    m_nFirstPiece = static_cast<std::size_t>(nFirst / kPieceBytes);
    m_nPieces = static_cast<std::size_t>((nBytes + kPieceBytes - 1) / kPieceBytes) - m_nFirstPiece;
    if (nFirst >= nBytes) {
        m_nPieces = 0;
    }
    m_abDone.assign(m_nPieces, false);
    m_nDonePrefix = 0;
    m_nNextPiece.store(0);
    m_bStop.store(false);
    // The part already read is summarised here, the rest by the threads that read it.
    m_summary.Prepare(pBlock, static_cast<std::uint32_t>(nBytes), nBits, nChannels);
    m_summary.BuildPiece(0, nFirst);
    m_nReady.store(nFirst, std::memory_order_release);
    if (m_nPieces == 0) {
        m_summary.MarkComplete();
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
    m_bCancelled.store(true);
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
        const std::uint64_t nStart = std::max(m_nFirst, (m_nFirstPiece + nPiece) * kPieceBytes);
        if (m_gate) {
            m_gate(nStart, m_bStop);
        }
        if (m_bStop.load()) {
            break;
        }
        const std::uint64_t nLength =
            std::min((m_nFirstPiece + nPiece + 1) * kPieceBytes, m_nBytes) - nStart;
        const bool bOk = ReadAllAt(m_fd, m_pBlock + nStart, static_cast<std::size_t>(nLength),
                                   m_nDataOffset + nStart);
        // While the piece is still in this core's cache.
        if (bOk) {
            m_summary.BuildPiece(nStart, nStart + nLength);
        }
        PieceDone(nPiece, bOk);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The last thread out settles the state: complete only when every piece arrived.
        if (--m_nRunning != 0) {
            return;
        }
        if (m_eState.load() == EState::Reading) {
            const bool bComplete = m_nDonePrefix == m_nPieces;
            if (bComplete) {
                m_summary.MarkComplete();
            }
            m_eState.store(bComplete ? EState::Complete : EState::Failed,
                           std::memory_order_release);
        }
    }
    // Whoever waits for the end hears of it now rather than at its next look.
    if (m_settled && !m_bCancelled.load()) {
        m_settled();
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
    m_nReady.store(
        std::min(m_nBytes, std::max(m_nFirst, (m_nFirstPiece + m_nDonePrefix) * kPieceBytes)),
        std::memory_order_release);
}

} // namespace mirelo
