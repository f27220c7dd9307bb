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

void CWaveLoader::Start(int fd, std::uint64_t ullDataOffset, std::uint8_t* pBlock,
                        std::uint64_t ullFirst, std::uint64_t ullBytes, unsigned uBits,
                        unsigned nChannels, CGate gate, CSettled settled) {
    m_fd = fd;
    m_ullDataOffset = ullDataOffset;
    m_pBlock = pBlock;
    m_ullFirst = ullFirst;
    m_ullBytes = ullBytes;
    m_gate = std::move(gate);
    m_settled = std::move(settled);
    m_bCancelled.store(false);
    // The pieces lie on multiples of their size, the first from ullFirst to the next multiple.
    m_iFirstPiece = static_cast<std::size_t>(ullFirst / kPieceBytes);
    m_iPieces =
        static_cast<std::size_t>((ullBytes + kPieceBytes - 1) / kPieceBytes) - m_iFirstPiece;
    if (ullFirst >= ullBytes) {
        m_iPieces = 0;
    }
    m_abDone.assign(m_iPieces, false);
    m_iDonePrefix = 0;
    m_nNextPiece.store(0);
    m_bStop.store(false);
    // The part already read is summarised here, the rest by the threads that read it.
    m_summary.Prepare(pBlock, static_cast<std::uint32_t>(ullBytes), uBits, nChannels);
    m_summary.BuildPiece(0, ullFirst);
    m_nReady.store(ullFirst, std::memory_order_release);
    if (m_iPieces == 0) {
        m_summary.MarkComplete();
        m_eState.store(EState::Complete, std::memory_order_release);
        return;
    }
    m_eState.store(EState::Reading, std::memory_order_release);
    const unsigned uCores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned uThreads =
        static_cast<unsigned>(std::min<std::size_t>({kMaxThreads, uCores, m_iPieces}));
    m_iRunning = uThreads;
    for (unsigned i = 0; i < uThreads; ++i) {
        m_aThreads.emplace_back([this] { Run(); });
    }
}

void CWaveLoader::Cancel() {
    m_bCancelled.store(true);
    m_bStop.store(true);
    Wait();
}

void CWaveLoader::Wait() {
    for (std::thread& thread : m_aThreads) {
        thread.join();
    }
    m_aThreads.clear();
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

void CWaveLoader::Run() {
    for (;;) {
        const std::size_t iPiece = m_nNextPiece.fetch_add(1);
        if (iPiece >= m_iPieces || m_bStop.load()) {
            break;
        }
        const std::uint64_t ullStart = std::max(m_ullFirst, (m_iFirstPiece + iPiece) * kPieceBytes);
        if (m_gate) {
            m_gate(ullStart, m_bStop);
        }
        if (m_bStop.load()) {
            break;
        }
        const std::uint64_t ullLength =
            std::min((m_iFirstPiece + iPiece + 1) * kPieceBytes, m_ullBytes) - ullStart;
        const bool bOk = ReadAllAt(m_fd, m_pBlock + ullStart, static_cast<std::size_t>(ullLength),
                                   m_ullDataOffset + ullStart);
        // While the piece is still in this core's cache.
        if (bOk) {
            m_summary.BuildPiece(ullStart, ullStart + ullLength);
        }
        PieceDone(iPiece, bOk);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The last thread out settles the state: complete only when every piece arrived.
        if (--m_iRunning != 0) {
            return;
        }
        if (m_eState.load() == EState::Reading) {
            const bool bComplete = m_iDonePrefix == m_iPieces;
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

void CWaveLoader::PieceDone(std::size_t iPiece, bool bOk) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!bOk) {
        // The file no longer holds the sound: the others stop at their next piece.
        m_bStop.store(true);
        m_eState.store(EState::Failed, std::memory_order_release);
        return;
    }
    m_abDone[iPiece] = true;
    while (m_iDonePrefix < m_iPieces && m_abDone[m_iDonePrefix]) {
        ++m_iDonePrefix;
    }
    m_nReady.store(
        std::min(m_ullBytes, std::max(m_ullFirst, (m_iFirstPiece + m_iDonePrefix) * kPieceBytes)),
        std::memory_order_release);
}

} // namespace mirelo
