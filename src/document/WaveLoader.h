// The background read of a sound's data into its block: the bytes after those already read
// are read in large pieces by a few threads side by side, and the part from the start that is
// complete grows as the pieces arrive, so that the view can show it before the whole is in.
//
// Rules of use: Start once; the block and the descriptor (owned by the loader from then on)
// stay valid until the loader has finished or been cancelled. Bytes below GetReadyBytes may
// be read on any thread while the rest is still being written. Cancel (also the destructor)
// stops the threads and waits for them, as Wait waits for the end; nothing is written into the
// block after it returns. The gate, when set, is called by a thread before each piece it reads, so
// that a caller can hold the read at a chosen point.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mirelo {

class CWaveLoader {
public:
    enum class EState { Reading, Complete, Failed };
    // Returns to let the piece be read, and at the latest once the read is stopped.
    using CGate = std::function<void(std::uint64_t nFirstByte, const std::atomic<bool>& bStopped)>;

    CWaveLoader() = default;
    ~CWaveLoader();
    CWaveLoader(const CWaveLoader&) = delete;
    CWaveLoader& operator=(const CWaveLoader&) = delete;

    // Reads bytes [nFirst, nBytes) of the data at nDataOffset in fd into pBlock.
    void Start(int fd, std::uint64_t nDataOffset, std::uint8_t* pBlock, std::uint64_t nFirst,
               std::uint64_t nBytes, CGate gate = {});
    void Cancel();
    // Until every thread has ended; the state is then Complete or Failed.
    void Wait();
    EState GetState() const { return m_eState.load(std::memory_order_acquire); }
    // The bytes from the start of the data that are in the block.
    std::uint64_t GetReadyBytes() const { return m_nReady.load(std::memory_order_acquire); }
    std::uint64_t GetTotalBytes() const { return m_nBytes; }

private:
    void Run();
    void PieceDone(std::size_t nPiece, bool bOk);

    int m_fd = -1;
    std::uint64_t m_nDataOffset = 0;
    std::uint8_t* m_pBlock = nullptr;
    std::uint64_t m_nFirst = 0;
    std::uint64_t m_nBytes = 0;
    CGate m_gate;
    std::vector<std::thread> m_threads;
    std::atomic<std::size_t> m_nNextPiece{0};
    std::size_t m_nPieces = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<EState> m_eState{EState::Complete};
    std::atomic<std::uint64_t> m_nReady{0};
    std::mutex m_mutex;
    std::vector<bool> m_abDone;
    std::size_t m_nDonePrefix = 0;
    std::size_t m_nRunning = 0;
};

} // namespace mirelo
