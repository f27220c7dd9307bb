// The background read of a sound's data into its block: the bytes after those already read
// are read in large pieces by a few threads side by side, and the part from the start that is
// complete grows as the pieces arrive, so that the view can show it before the whole is in.
// Each thread also summarises the pieces it read (CWaveSummary), so that the overview of the
// part that is in costs no scan of the sound on the thread that draws it.
//
// Rules of use: Start once; the block and the descriptor (owned by the loader from then on)
// stay valid until the loader has finished or been cancelled. Bytes below GetReadyBytes may
// be read on any thread while the rest is still being written. Cancel (also the destructor)
// stops the threads and waits for them, as Wait waits for the end; nothing is written into the
// block after it returns. The summary's blocks below GetReadyBytes may be read on any thread
// too; once the state is Complete the summary holds the whole sound. The gate, when set, is called
// by a thread before each piece it reads, so that a caller can hold the read at a chosen point.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "document/WaveSummary.h"

namespace mirelo {

class CWaveLoader {
public:
    enum class EState { Reading, Complete, Failed };
    // Returns to let the piece be read, and at the latest once the read is stopped.
    using CGate =
        std::function<void(std::uint64_t ullFirstByte, const std::atomic<bool>& bStopped)>;
    // Called on the last reading thread once the read has ended by itself (not by Cancel),
    // after the state is settled.
    using CSettled = std::function<void()>;

    CWaveLoader() = default;
    ~CWaveLoader();
    CWaveLoader(const CWaveLoader&) = delete;
    CWaveLoader& operator=(const CWaveLoader&) = delete;

    // Reads bytes [ullFirst, ullBytes) of the data at ullDataOffset in fd into pBlock, a sound of
    // uBits and nChannels; ullFirst is a multiple of CWaveSummary::kPieceAlignment. The pieces
    // lie on multiples of their size, so that where the complete part stands between them
    // does not depend on ullFirst.
    void Start(int fd, std::uint64_t ullDataOffset, std::uint8_t* pBlock, std::uint64_t ullFirst,
               std::uint64_t ullBytes, unsigned uBits, unsigned nChannels, CGate gate = {},
               CSettled settled = {});
    void Cancel();
    // Until every thread has ended; the state is then Complete or Failed.
    void Wait();
    EState GetState() const { return m_eState.load(std::memory_order_acquire); }
    // The bytes from the start of the data that are in the block.
    std::uint64_t GetReadyBytes() const { return m_nReady.load(std::memory_order_acquire); }
    std::uint64_t GetTotalBytes() const { return m_ullBytes; }
    const CWaveSummary& GetSummary() const { return m_summary; }
    // Once Complete: the summary of the whole sound.
    CWaveSummary TakeSummary() { return std::move(m_summary); }

private:
    void Run();
    void PieceDone(std::size_t iPiece, bool bOk);

    int m_fd = -1;
    std::uint64_t m_ullDataOffset = 0;
    std::uint8_t* m_pBlock = nullptr;
    std::uint64_t m_ullFirst = 0;
    std::uint64_t m_ullBytes = 0;
    CGate m_gate;
    CSettled m_settled;
    std::atomic<bool> m_bCancelled{false};
    std::vector<std::thread> m_aThreads;
    std::atomic<std::size_t> m_nNextPiece{0};
    std::size_t m_iFirstPiece = 0;
    std::size_t m_iPieces = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<EState> m_eState{EState::Complete};
    std::atomic<std::uint64_t> m_nReady{0};
    std::mutex m_mutex;
    std::vector<bool> m_abDone;
    std::size_t m_iDonePrefix = 0;
    std::size_t m_iRunning = 0;
    CWaveSummary m_summary;
};

} // namespace mirelo
