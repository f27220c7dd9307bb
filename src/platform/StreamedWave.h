// WAV files written while a recording runs, and the takes a dead process left behind.
//
// A streamed WAV holds its data chunk last. Its header stays valid while it grows: data is
// appended first (followed by a zero pad byte when the data's size is odd), synced, and only
// then are the RIFF and data sizes rewritten, so that at every moment the sizes name data that
// is in the file. CStreamedWaveWriter writes such a file; it appears under its name only once
// its header is complete (and, for a take of mirelo-cli's, its lock held). A power cut can
// still leave the sizes behind the data, or the data short of the sizes; RepairStreamedWave
// makes the sizes agree with the whole frames present again.
//
// Takes in progress live in the state folder: mirelo-cli's "recordings/take-<pid>-<16hex>.wav",
// held by an exclusive flock on the file itself while its process records, and the editor's
// "recording.wav" in its claimed "snapshot-<pid>-<16hex>" folder, held by that folder's lock.
// FindOrphanTakes lists those whose lock is free: their process is gone. It is handed the state
// folder opened through OpenPrivateFolder, follows no link, and lists only regular files of the
// user's with a single link; a folder of another user's is never read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/WaveFormat.h"

namespace mirelo {

// The name of the editor's take in progress in its claimed folder.
inline constexpr char kRecordingName[] = "recording.wav";
// mirelo-cli's takes in progress: kTakesFolder/<kTakePrefix><pid>-<16 hex digits>.wav.
inline constexpr char kTakesFolder[] = "recordings";
inline constexpr char kTakePrefix[] = "take-";

// One streamed WAV being written. Not thread-safe: one thread writes it.
class CStreamedWaveWriter {
public:
    // Makes the file strName in the open folder (mode 0600, never through a link): a 44-byte
    // header naming no data yet, synced with the folder. bLock holds an exclusive flock on it
    // from before it has its name until the writer is destroyed. A file standing at the name is
    // replaced when bReplace, kept otherwise (null then). Null with errno on failure.
    static std::unique_ptr<CStreamedWaveWriter> Create(int fdFolder, const std::string& strName,
                                                       const PCMWAVEFORMAT& format, bool bLock,
                                                       bool bReplace);
    ~CStreamedWaveWriter();
    CStreamedWaveWriter(const CStreamedWaveWriter&) = delete;
    CStreamedWaveWriter& operator=(const CStreamedWaveWriter&) = delete;

    // Appends frames (with a pad byte when the data becomes odd), syncs them, then rewrites
    // the sizes. False, with the sizes as they were, when they cannot be written or the data
    // would outgrow the RIFF sizes.
    bool Append(const std::uint8_t* p, std::size_t iBytes);
    // Makes the sizes written durable too.
    bool Sync();
    std::uint64_t GetDataSize() const { return m_ullData; }
    int GetFd() const { return m_fd; }

private:
    explicit CStreamedWaveWriter(int fd) : m_fd(fd) {}

    static constexpr std::size_t kHeaderBytes = 44;
    int m_fd;
    std::uint64_t m_ullData = 0;
    std::uint8_t m_aHeader[kHeaderBytes] = {};
};

// Rewrites the RIFF and data sizes of a streamed WAV open for reading and writing so that they
// name the whole frames the file holds behind the data chunk's header; a partial frame at the
// end is cut off and a pad byte written where the data's size is odd, and the file is synced.
// A file whose sizes already agree is left as it is. False (the file untouched) when the file
// is not a WAV with a format chunk before its data chunk, or its data would not fit the sizes.
bool RepairStreamedWave(int fd);

struct COrphanTake {
    std::string m_strPath; // relative to the state folder
    struct timespec m_tsModified {};
};

// The takes whose process no longer runs, the newest first.
std::vector<COrphanTake> FindOrphanTakes(int fdStateRoot);

} // namespace mirelo
