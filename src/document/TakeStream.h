// A recording streamed to its file as it arrives, so that a crash or a kill loses at most the
// last moments of a take.
//
// The device records into the document's block; a thread of the stream's own asks the device
// how far it is a few times a second, copies the new whole frames (at most one second of them
// at a time, into a buffer of its own) and appends them to the streamed WAV, so that the file
// is never more than about a second behind and the memory is the block's plus that second.
// The window's thread only starts the stream, detaches the device before it closes it and
// finishes or removes the take: each of these waits at most for a copy in memory (Finish copies
// what is not written yet), never for the disk; only the destructor waits for the last write.
// Frames are appended an even number of bytes at a time while the recording runs, so that a pad
// byte never stands where a frame follows.
//
// Rules of use: DetachDevice before the device is closed; then Finish with the bytes adopted
// (the block may change as soon as it returns) or Remove. A stream destroyed without either
// leaves its file as far as it was written. A failure to write ends the streaming (the
// recording itself goes on in the block); Wait tells.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/StreamedWave.h"

namespace mirelo {

class CTakeStream {
public:
    // Asks the device for the bytes recorded so far; false when it cannot tell.
    using CPosition = std::function<bool(std::uint32_t&)>;

    // Streams the block's frames to the writer's file, named strName in the folder fdFolder
    // (which the stream neither owns nor closes; it must outlive the stream).
    CTakeStream(std::unique_ptr<CStreamedWaveWriter> pWriter, int fdFolder, std::string strName,
                const std::uint8_t* pBlock, const PCMWAVEFORMAT& format, CPosition position);
    // Waits for the last write.
    ~CTakeStream();
    CTakeStream(const CTakeStream&) = delete;
    CTakeStream& operator=(const CTakeStream&) = delete;

    // The device is about to close: it is asked no more.
    void DetachDevice();
    // The recording ended with dwBytes in the block: what is not written yet is copied, and
    // the thread writes it, syncs the file and ends. The block is not read after this returns.
    void Finish(std::uint32_t dwBytes);
    // Stops streaming and removes the file's name (the take lives on elsewhere).
    void Remove();
    // Waits for the thread; true when the file holds every byte given to Finish, durably.
    bool Wait();
    // The file, open for reading and writing.
    int GetFd() const { return m_pWriter->GetFd(); }

private:
    enum class EState { Recording, Finished, Removed, Stopped };

    void Run();
    // Under the lock: copies the block's frames from the bytes written up to dwEnd, at most
    // the buffer's size; the bytes copied.
    std::size_t CopyFrames(std::uint32_t dwEnd, std::vector<std::uint8_t>& aBuffer);

    std::unique_ptr<CStreamedWaveWriter> m_pWriter;
    int m_fdFolder;
    std::string m_strName;
    const std::uint8_t* m_pBlock;
    std::uint32_t m_dwUnit; // the bytes appended at a time while recording: whole, even
    CPosition m_position;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    EState m_eState = EState::Recording;
    bool m_bDeviceAttached = true;
    std::uint32_t m_dwCopied = 0;          // bytes of the block taken for writing
    std::uint32_t m_dwFinal = 0;           // the recording's bytes, once Finished
    std::vector<std::uint8_t> m_aVecTail;  // what Finish copied for the thread to write
    std::vector<std::uint8_t> m_aVecChunk; // the thread's second of frames
    bool m_bFailed = false;
    bool m_bComplete = false;
    std::thread m_thread;
};

} // namespace mirelo
