// The effect sample stream: the one way the effects read their source and write their result.
//
// The source is a WAV file (the undo snapshot), read strictly forward through two windows of
// 409,600 bytes: the current window and the one before it, so that any frame from the start of
// the previous window on reads exactly; a frame further back reads that window's first frame,
// a frame before the sound or past its end reads silence. The header walk steps over any chunks
// and their pad bytes up to the end of the file, and the sound ends with the data chunk (or the
// file, when that ends first): what follows it is never read as sound. Output frames are written in
// order, saturated, converted to the block's format, and stored only when they lie inside the range
// given to BeginEffectOutput; the others are dropped. They are stored into the caller's sample
// block, or with a file out (EffectDest.h) into a piece buffer of the stream's own that goes to the
// file whenever the frames stored stop following on from each other or fill it, and at the close.
// With a file out, a source that reads shorter than it was at the opening fails the file out.
//
// One object serves one effect run: OpenEffectSource; on Ok BeginEffectOutput once; reads and
// writes; CloseEffectSource (the destructor closes too). The file is opened once, by its name;
// the parts of an effect that run side by side read that same open file (with pread, on
// duplicates of its descriptor), so a file put in its place afterwards is never read. The window
// buffer (and with a file out the piece buffer) is the only memory it allocates, whatever the
// sound's length. The format-typed
// Read/ReadAt/Store are the fast path of the effects' inner loops; the untyped operations serve
// everything else.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "effects/EffectDest.h"
#include "effects/EffectResult.h"
#include "effects/EffectSource.h"
#include "effects/SampleFormat.h"

namespace mirelo {

class CEffectStream {
public:
    // Two halves of one window each, and slack behind them.
    static constexpr std::size_t kBufferBytes = 819456;
    // The piece a stream gathers for a file out: a whole number of frames of every format.
    static constexpr std::int64_t kPieceBytes = std::int64_t{1} << 20;

    CEffectStream() = default;
    ~CEffectStream();
    CEffectStream(const CEffectStream&) = delete;
    CEffectStream& operator=(const CEffectStream&) = delete;

    // Opens a regular file for reading, by its path or through a duplicate of an open
    // descriptor; a symbolic link is refused (CannotOpen), and a FIFO or a device is refused
    // without waiting on it (NotRegularFile).
    EEffectResult OpenEffectSource(const CEffectSource& source);
    // Reads the file that other has open, without opening it again by name, in the state other's
    // reader has after producing the frames before llFrame, provided none of those reads went past
    // the frame being produced, writing where other writes from output frame llFrame on. Lets parts
    // of such an effect run side by side, bit-identically.
    EEffectResult OpenAtFrame(const CEffectStream& other, std::int64_t llFrame);
    // Puts an open stream into the state OpenAtFrame gives; frame 0 is the state of the
    // opening.
    void MoveToFrame(std::int64_t llFrame);
    void CloseEffectSource();

    int GetRate() const { return m_nRate; }
    int GetBits() const { return m_nBits; }
    int GetChannels() const { return m_nChannels; }
    std::int64_t GetDataBytes() const { return m_llDataBytes; }
    // The file offset of the data's first byte.
    std::int64_t GetDataOffset() const { return m_llDataOffset; }
    // Data bytes / frame bytes.
    std::int64_t GetTotalFrames() const;
    // The frames whose bytes the file holds in full, from the data's start.
    std::int64_t GetFileFrames() const { return m_llFileFrames; }

    CStereoFrame ReadSourceFrame(std::int64_t llIndex);
    CStereoFrame ReadSourceFrameAt(double dPosition);

    // False only for a file out whose piece buffer cannot be allocated.
    bool BeginEffectOutput(const CEffectDest& dest, int nBits, int nChannels,
                           std::int64_t llRangeStart, std::int64_t llRangeFrames);
    // The opening every routine shares: opens the source, gives a mono source channel mode 0
    // and begins output in the source's format into the range. The result of
    // OpenEffectSource; output has begun only on Ok.
    EEffectResult OpenForEffect(const CEffectSource& source, const CEffectDest& dest,
                                int& nChannelMode, std::int64_t llRangeStart,
                                std::int64_t llRangeFrames);
    void WriteEffectFrame(std::int64_t llLeft, std::int64_t llRight);

    // For an effect that works on each frame in place: the source bytes of frames [llFirst,
    // llEnd), which the file must hold, read into the same frames of the block, or with a file
    // out into pScratch (room for those frames); the address of the first, null when the file
    // cannot be read. PutChangedFrames then hands them on: with a file out it writes them. Both
    // are safe from several threads at once.
    std::uint8_t* ReadFramesToChange(std::int64_t llFirst, std::int64_t llEnd,
                                     std::uint8_t* pScratch) const;
    void PutChangedFrames(const std::uint8_t* p, std::int64_t llFirst, std::int64_t llEnd) const;
    bool HasFileOut() const { return m_pFileOut != nullptr; }

    // The output frames that are stored: [GetRangeFirst(), GetRangeEnd()).
    std::int64_t GetRangeFirst() const { return m_llRangeFirst; }
    std::int64_t GetRangeEnd() const { return m_llRangeEnd; }
    // The first frame past the current window: reads below it never advance the window.
    std::int64_t GetWindowEnd() const { return m_llWindowEnd; }

    template <class TFormat> CStereoFrame Read(std::int64_t llIndex) {
        if (llIndex >= m_llWindowEnd) {
            Advance(llIndex);
        }
        return ReadHeld<TFormat>(llIndex);
    }

    // Read for an index below GetWindowEnd().
    template <class TFormat>
    [[gnu::always_inline]] CStereoFrame ReadHeld(std::int64_t llIndex) const {
        bool bBefore = false;
        return TFormat::Decode(m_pBuffer.get() +
                               HeldSlot<TFormat>(llIndex, bBefore) * TFormat::kFrameBytes);
    }

    // ReadHeld of frames k and k + 1 (both below GetWindowEnd()), finding the buffer's slot once.
    template <class TFormat>
    [[gnu::always_inline]] void ReadHeldPair(std::int64_t k, CStereoFrame& a,
                                             CStereoFrame& b) const {
        constexpr std::int64_t F = TFormat::kWindowFrames;
        bool bBefore = false;
        const std::int64_t llSlot = HeldSlot<TFormat>(k, bBefore);
        // Before the previous window both read its first frame.
        std::int64_t llNext = llSlot + (bBefore ? 0 : 1);
        llNext = llNext == 2 * F ? 0 : llNext;
        a = TFormat::Decode(m_pBuffer.get() + llSlot * TFormat::kFrameBytes);
        b = TFormat::Decode(m_pBuffer.get() + llNext * TFormat::kFrameBytes);
    }

    // Frames [llFirst, llFirst + llCount), all below GetWindowEnd(), as one run of the window
    // buffer; null when the run wraps around the buffer's end or starts before the previous
    // window (then ReadHeld each).
    template <class TFormat>
    const std::uint8_t* HeldRun(std::int64_t llFirst, std::int64_t llCount) const {
        bool bBefore = false;
        const std::int64_t llSlot = HeldSlot<TFormat>(llFirst, bBefore);
        if (bBefore || llSlot + llCount > 2 * TFormat::kWindowFrames) {
            return nullptr;
        }
        return m_pBuffer.get() + llSlot * TFormat::kFrameBytes;
    }

    template <class TFormat, bool bHeld = false>
    [[gnu::always_inline]] CStereoFrame ReadAt(double dPosition) {
        std::int64_t k = TruncToInt64(dPosition);
        double f = dPosition - static_cast<double>(k);
        CStereoFrame a = bHeld ? ReadHeld<TFormat>(k) : Read<TFormat>(k);
        CStereoFrame b = bHeld ? ReadHeld<TFormat>(k + 1) : Read<TFormat>(k + 1);
        return {TruncToInt(b.nLeft * f + a.nLeft * (1.0 - f)),
                TruncToInt(b.nRight * f + a.nRight * (1.0 - f))};
    }

    // Writes output frame n when it lies in the range. The frame that follows the last one
    // stored, within the piece, takes the short way.
    template <class TFormat> void Store(std::int64_t n, std::int64_t llLeft, std::int64_t llRight) {
        if (n == m_llOutNext && n < m_llStoreEnd) [[likely]] {
            TFormat::Encode(m_pStore + n * TFormat::kFrameBytes, Saturate16(llLeft),
                            Saturate16(llRight));
            m_llOutNext = n + 1;
        } else if (n >= m_llRangeFirst && n < m_llRangeEnd) {
            StoreOutOfTurn<TFormat>(n, llLeft, llRight);
        }
    }

    // Store for a frame known to lie in the range.
    template <class TFormat>
    void StoreInRange(std::int64_t n, std::int64_t llLeft, std::int64_t llRight) {
        if (n == m_llOutNext && n < m_llStoreEnd) [[likely]] {
            TFormat::Encode(m_pStore + n * TFormat::kFrameBytes, Saturate16(llLeft),
                            Saturate16(llRight));
            m_llOutNext = n + 1;
        } else {
            StoreOutOfTurn<TFormat>(n, llLeft, llRight);
        }
    }

    // Stores output frames [n, n + nCount) at once, as Store would one by one, when they
    // follow the last one stored and fit in what is left of the store (the range, or the
    // piece); false, storing nothing, otherwise (then Store each).
    template <class TFormat>
    bool StoreRun(std::int64_t n, const int* pLeft, const int* pRight, int nCount) {
        if (n != m_llOutNext || n + nCount > m_llStoreEnd) {
            return false;
        }
        std::uint8_t* p = m_pStore + n * TFormat::kFrameBytes;
        for (int i = 0; i < nCount; ++i) {
            TFormat::Encode(p + i * TFormat::kFrameBytes, Saturate16(pLeft[i]),
                            Saturate16(pRight[i]));
        }
        m_llOutNext = n + nCount;
        return true;
    }

private:
    // The window buffer's slot of frame k, below GetWindowEnd(): the current window's half or
    // the one before it; a frame before the previous window takes that window's first slot, with
    // bBefore set.
    template <class TFormat>
    [[gnu::always_inline]] std::int64_t HeldSlot(std::int64_t k, bool& bBefore) const {
        constexpr std::int64_t F = TFormat::kWindowFrames;
        std::int64_t r = k - (m_llWindowEnd - F);
        bBefore = r < -F;
        r = bBefore ? -F : r;
        const std::int64_t llSlot = r + (m_llWindow & 1) * F;
        return llSlot < 0 ? llSlot + 2 * F : llSlot;
    }

    template <class TFormat>
    [[gnu::noinline]] void StoreOutOfTurn(std::int64_t n, std::int64_t llLeft,
                                          std::int64_t llRight) {
        MoveOutputTo(n);
        TFormat::Encode(m_pStore + n * TFormat::kFrameBytes, Saturate16(llLeft),
                        Saturate16(llRight));
        m_llOutNext = n + 1;
    }
    // Output continues at frame n: with a file out, the piece gathered goes to the file and a
    // new one starts at n.
    void MoveOutputTo(std::int64_t n);
    // With a file out: the frames gathered since the piece began go to the file.
    void FlushOutput();
    // The output's state for a new stream on a destination set up before.
    bool SetUpOutput();
    void Advance(std::int64_t llIndex);
    // Fills the window buffer's half with window w of the source, read from the stream's read
    // position; the first window is read as the opening reads it.
    void LoadHalf(int nHalf, std::int64_t llWindow);
    void SeekToWindow(std::int64_t llWindow);
    void Release();

    // Reads up to llBytes at m_llFilePos, moving it on; the count read (short only at the end
    // of the file or on an error).
    std::int64_t ReadOn(std::uint8_t* p, std::int64_t llBytes);

    int m_fd = -1;
    // Where the next forward read starts: each stream keeps its own, the descriptor has none.
    std::int64_t m_llFilePos = 0;
    std::unique_ptr<std::uint8_t[]> m_pBuffer;
    int m_nRate = 0;
    int m_nBits = 0;
    int m_nChannels = 0;
    std::int64_t m_llDataBytes = 0;
    std::int64_t m_llDataOffset = 0;
    std::int64_t m_llFileFrames = 0;
    std::int64_t m_llWindowFrames = 0;
    std::int64_t m_llWindow = 0;
    std::int64_t m_llWindowEnd = 0;
    // Bytes the last load of each half read; both 0 means both halves hold silence.
    std::int64_t m_anHalfRead[2] = {0, 0};

    std::uint8_t* m_pDest = nullptr;
    CEffectFileOut* m_pFileOut = nullptr;
    std::unique_ptr<std::uint8_t[]> m_pPiece;
    // Frame n is stored at m_pStore + n * frame bytes while m_llOutNext <= n < m_llStoreEnd: the
    // block itself, or the piece, which holds [m_llOutFirst, m_llOutNext).
    std::uint8_t* m_pStore = nullptr;
    std::int64_t m_llOutFirst = 0;
    std::int64_t m_llOutNext = 0;
    std::int64_t m_llStoreEnd = 0;
    // The file offset where the sound ended at the opening.
    std::int64_t m_llSoundEnd = 0;
    int m_nOutBits = 0;
    int m_nOutChannels = 0;
    std::int64_t m_llRangeFirst = 0;
    std::int64_t m_llRangeEnd = 0;
    std::int64_t m_llOutputCounter = 0;
};

} // namespace mirelo
