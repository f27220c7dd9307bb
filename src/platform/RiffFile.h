// RIFF files: buffered reading with chunk navigation, and writing that never destroys the file
// it replaces.
//
// Reading: Open(path, Read), then Descend to the RIFF chunk of a form type and to chunks by
// identifier inside it, Read, Ascend out of a chunk, Close. A chunk's body is followed by a pad
// byte when its size is odd, as RIFF writers do; Descend and Ascend step over it. Only regular
// files are read: a FIFO, a device or a folder is refused at Open without waiting on it, and
// every search for a chunk ends at the end of the file, whatever the sizes in it claim. The
// search reads the chunk headers through a buffer (CRiffWalk), never a few bytes at a time, and
// a RIFF chunk is looked for only where the file stands: a file that does not begin with one is
// refused after its first bytes.
//
// Writing: Open(path, Create) follows symbolic links to the file they name (at that moment) and
// writes into a new temporary file beside it, named ".mirelo-XXXXXX.tmp" so that a killed
// save's leftover can be told apart, and recorded in the state folder (SaveRecords) so that
// the next start removes it. A link in a sticky folder open to everyone (/tmp) is followed only
// when it is the user's or the folder owner's, as the kernel's protected_symlinks rule has it;
// another is refused (kErrorForeignLink) and nothing is written. Close syncs the temporary,
// renames it over the file and syncs the folder, so a failure at any point leaves the previous
// file as it was. The file replaced keeps its owner, group and mode; a new file gets the mode
// the umask gives. A file with more than one hard link, or whose owner cannot be kept, is
// overwritten in place from the finished temporary instead, under an exclusive lock (flock),
// the temporary kept until the copy is synced (see Close). A file that is destroyed without
// Close, or whose Close fails, leaves no temporary behind, except the whole copy of a file
// overwritten in place part way (GetKeptTempPath).
// Reading takes a shared lock (flock) on the file, waiting for a rewrite in place to end; the
// lock lives as long as a descriptor of the open file does (DuplicateDescriptor's too).
// CreateScratch writes a private file (mode 0600) for use while the program runs: no link is
// followed (a link at the path is replaced), nothing is kept of the file replaced, and nothing
// waits for the disk.
// Read and Write report the number of bytes transferred.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/FileIdentity.h"
#include "platform/SaveRecords.h"

namespace mirelo {

// GetError() after a link that is not to be trusted was refused.
constexpr int kErrorForeignLink = -1;
// GetError() when the file to replace was rewritten or replaced since it was read.
constexpr int kErrorChangedSinceRead = -2;

constexpr std::uint32_t MakeFourCC(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24);
}

struct CRiffChunk {
    std::uint32_t dwCkid = 0;
    std::uint32_t dwCksize = 0;
    std::uint32_t dwFccType = 0;     // form type, for RIFF and LIST chunks
    std::uint64_t ullDataOffset = 0; // file offset of the body (behind the form type for RIFF)
};

class CRiffFile {
public:
    enum class EMode { Read, Create, CreateScratch };
    enum class EFind { Riff, Chunk };

    CRiffFile() = default;
    ~CRiffFile();
    CRiffFile(const CRiffFile&) = delete;
    CRiffFile& operator=(const CRiffFile&) = delete;

    // False when the file cannot be opened or created; GetError() then tells why (an errno;
    // EISDIR when the file to replace is not a regular file, a folder or a device say).
    bool Open(const std::string& strPath, EMode eMode);
    int GetError() const { return m_nError; }
    // After an overwrite in place failed part way: the temporary that holds the whole new file,
    // kept; empty otherwise.
    const std::string& GetKeptTempPath() const { return m_strKeptTemp; }
    // After a failed Open for reading: the path names something other than a regular file.
    bool IsNotRegularFile() const { return m_bNotRegularFile; }

    // Finds, from the current position onward, the next chunk with ck.ckid (EFind::Chunk), or
    // takes the chunk at the current position when it is a RIFF chunk whose form type is
    // ck.fccType (EFind::Riff), within pParent's body when given, and leaves the file at the
    // start of its body (behind the form type of a RIFF chunk).
    bool Descend(CRiffChunk& ck, const CRiffChunk* pParent, EFind eFind);
    // Moves to the end of the chunk's body and its pad byte.
    bool Ascend(const CRiffChunk& ck);

    std::size_t Read(void* pBuffer, std::size_t iBytes);
    std::size_t Write(const void* pBuffer, std::size_t iBytes);
    // Writing: appends nBytes of another file, read from ullOffset of descriptor nFd, by the
    // kernel where it can copy between the two files, else by reads and writes. False, as a
    // failed Write, when fewer bytes were copied.
    bool CopyFrom(int nFd, std::uint64_t ullOffset, std::uint64_t ullBytes);
    // Writing: the next nBytes of the file are written by fn(fd, ullOffset), with the descriptor
    // standing at ullOffset: in order with write, or at their offsets from any threads with
    // pwrite; fn returns 0, or an errno (or one of the errors above) when they could not all be
    // written. The file then stands behind them. False, as a failed Write, on a failure.
    bool WriteRegion(std::uint64_t ullBytes,
                     const std::function<int(int fd, std::uint64_t ullOffset)>& fn);

    // Reading: the size the file had when it was opened, its descriptor (for a CRiffWalk over
    // it, still owned by this object), and a move to an offset for the next Read.
    std::uint64_t GetReadSize() const { return m_ullReadSize; }
    int GetDescriptor() const;
    bool MoveTo(std::uint64_t ullOffset);
    // A new descriptor of the open file (close-on-exec), which outlives Close; -1 on failure.
    int DuplicateDescriptor() const;

    // Creating, before Close: the file at the path must still be the one of that identity, as
    // it was, when it is replaced. It is checked under an exclusive lock on that file, held until
    // the new file is in place, so that no other of our processes replaces it in between (a
    // second save waits, then finds its own input changed). Close fails otherwise, with
    // kErrorChangedSinceRead, and writes nothing over it.
    void RequireUnchanged(const CFileIdentity& identity);

    // Reading: closes. Creating: flushes, syncs and renames over the path; false when any write
    // or that final step failed (GetError() tells why), in which case the previous file is
    // untouched, unless it was being overwritten in place. A folder that cannot be synced
    // after the rename is reported as a failure too, with the new file in place.
    bool Close();

private:
    bool OpenForReading(const std::string& strPath);
    // Takes the exclusive lock on the file to replace and checks it against RequireUnchanged;
    // false, with the error set, when it fails.
    bool LockUnchanged(int fdTarget);
    bool SeekTo(std::uint64_t ullOffset);
    // Ends a copy or a written region: with no error (nError 0) the file then stands at ullEnd;
    // an error, or a failed move there, is kept as a failed Write's. False on a failure.
    bool EndRegion(int nError, std::uint64_t ullEnd);
    bool OpenForWriting();
    bool CopyOverTarget();
    void Discard();

    std::FILE* m_pFile = nullptr;
    EMode m_eMode = EMode::Read;
    std::string m_strPath;
    CSaveTemp m_temp;
    std::string m_strKeptTemp;
    int m_fdTarget = -1; // the file to overwrite in place, or -1 to rename over it
    bool m_bRequireUnchanged = false;
    CFileIdentity m_required;
    bool m_bWriteFailed = false;
    int m_nError = 0;
    bool m_bNotRegularFile = false;
    std::uint64_t m_ullReadSize = 0; // the size of the file read, taken when it was opened
};

} // namespace mirelo
