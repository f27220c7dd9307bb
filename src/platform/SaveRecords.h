// Records, in the state folder, of the temporaries this process's saves are writing and of the
// copies over a file in place under way, so that the next start of either program can remove
// what a dead process left and finish a copy it left half done (SaveRecovery).
//
// The state folder's "saves" folder holds a folder for each process with temporaries,
// "<pid>-<16 hex digits>", held by an exclusive lock on its file "lock" while the process
// lives. In it "<n>.tmp" names one temporary and is written before the temporary is created,
// so that no temporary exists unrecorded. "<n>.copy" records a copy in flight: the file
// overwritten, the temporary, the sizes and the identities (device, inode) of both; it is
// synced before the first byte of the file is overwritten and removed once the copy is synced.
// The folder goes with the process's last temporary. A state folder that is refused or cannot
// be written leaves the temporaries unrecorded: saves go on as before.
// A record is text, one "key value" line each; in a path "%" and control characters are
// written as "%XX".
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace mirelo {

class CSaveTemp {
public:
    CSaveTemp() = default;
    // Removes the temporary and its records unless they were kept.
    ~CSaveTemp();
    CSaveTemp(const CSaveTemp&) = delete;
    CSaveTemp& operator=(const CSaveTemp&) = delete;

    // Creates ".mirelo-XXXXXX.tmp" in strFolder: exclusively, never through a link, mode 0600,
    // recorded and registered for the signal handlers first, with the ending signals held off
    // until it is. Its descriptor (close-on-exec), or -1 with the errno in nError.
    int Create(const std::string& strFolder, int& nError);
    const std::string& GetPath() const { return m_strPath; }

    // Before the synced temporary (fdTemp) is copied over the open file strTarget (fdTarget):
    // records the copy, synced, and keeps the temporary from the signal handlers. Without a
    // state folder the copy goes unrecorded.
    void BeginCopy(const std::string& strTarget, int fdTarget, int fdTemp);
    // The copy is synced: its record goes.
    void EndCopy();
    // The temporary stays, with its records, for the next start to finish the copy; what
    // follows does nothing.
    void Keep();
    // The temporary was renamed over its file: only its record goes.
    void Renamed();
    // The temporary and its records go.
    void Remove();

private:
    void ForgetRecords();

    std::string m_strPath;
    std::string m_strRecordName; // "<n>" in the process's folder, empty when unrecorded
    int m_nSlot = -1;
    bool m_bCopyRecorded = false;
    bool m_bKept = false;
};

// Copies ullSize bytes of fdSource over fdTarget from the start, cuts fdTarget there and syncs
// it; 0 or the errno. The space is reserved first, so that a full disk changes nothing;
// bTouched tells whether the target may have changed.
int CopyFileOver(int fdSource, int fdTarget, std::uint64_t ullSize, bool& bTouched);

// The record format, for the recovery.
std::string EscapeRecordValue(const std::string& str);
std::map<std::string, std::string> ParseRecord(const std::string& strText);

// The names in the state folder's "saves" folder.
extern const char kSavesFolder[];
extern const char kSavesLock[];
extern const char kTempRecordSuffix[];
extern const char kCopyRecordSuffix[];

// ".mirelo-" and 6 letters or digits and ".tmp": the names of the temporaries.
bool IsTempFileName(const std::string& strName);

} // namespace mirelo
