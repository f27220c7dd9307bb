// The temporary files saves are writing beside their targets, removed when a signal (Ctrl+C, a
// logout's SIGTERM, a closed terminal's SIGHUP) ends the program before the save renames or
// removes them, so that an interrupted save leaves no hidden copy of the sound behind.
//
// Rules of use: a program calls RemoveTempFilesOnSignals once at its start; a signal it was
// started with ignored stays ignored. A saver registers each temporary before it creates it
// (with the ending signals held off in between, see CEndingSignalsHeld) and forgets it once it
// is renamed or removed; the record of it in the state folder (SaveRecords) goes with it. A
// temporary that is being copied over its file in place is kept: it may be the only whole copy
// of the sound, and the next start finishes the copy. At most 16 temporaries are held at once;
// another is written as before but not removed by a signal. After removing them the handler
// ends the program as the signal would have.
#pragma once

#include <csignal>
#include <string>

namespace mirelo {

void RemoveTempFilesOnSignals();

// The temporary's slot, or -1 when it could not be held. strRecordPath, when not empty, is
// removed with the temporary.
int RegisterTempFile(const std::string& strPath, const std::string& strRecordPath = {});
// While kept, a signal leaves the temporary and its record where they are.
void KeepTempFile(int nSlot, bool bKeep);
// Does nothing for -1.
void ForgetTempFile(int nSlot);

// The folder of this process's records and its lock file, removed by a signal after the
// temporaries when none is kept, with the folder above when it is empty then; empty paths for
// none.
void SetTempRecordFolder(const std::string& strFolder, const std::string& strLock);

// Holds SIGINT, SIGTERM and SIGHUP off in the calling thread for the object's life; one that
// came meanwhile is handled when it ends.
class CEndingSignalsHeld {
public:
    CEndingSignalsHeld();
    ~CEndingSignalsHeld();
    CEndingSignalsHeld(const CEndingSignalsHeld&) = delete;
    CEndingSignalsHeld& operator=(const CEndingSignalsHeld&) = delete;

private:
    sigset_t m_old;
};

} // namespace mirelo
