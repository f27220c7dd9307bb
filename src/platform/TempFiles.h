// The temporary files saves are writing beside their targets, removed when a signal (Ctrl+C, a
// logout's SIGTERM, a closed terminal's SIGHUP) ends the program before the save renames or
// removes them, so that an interrupted save leaves no hidden copy of the sound behind.
//
// Rules of use: a program calls RemoveTempFilesOnSignals once at its start; a signal it was
// started with ignored stays ignored. A saver registers each temporary as soon as it exists and
// forgets it once it is renamed or removed. At most 16 temporaries are held at once; another
// is written as before but not removed by a signal. After removing them the handler ends the
// program as the signal would have.
#pragma once

#include <string>

namespace mirelo {

void RemoveTempFilesOnSignals();

// The temporary's slot, or -1 when it could not be held.
int RegisterTempFile(const std::string& strPath);
// Does nothing for -1.
void ForgetTempFile(int nSlot);

} // namespace mirelo
