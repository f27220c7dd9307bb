// At a program's start: what the saves of processes that died left in the state folder's
// "saves" folder (see SaveRecords) is cleared up. A copy over a file in place that was cut
// short is finished from its temporary when the file and the temporary are still the ones
// recorded; otherwise the temporary, which holds the whole saved sound, stays where it is. Both
// outcomes are reported, for the program to tell the user. Every other temporary of a dead
// process is removed, and its records with it.
//
// Only folders whose lock no live process holds are touched, each by one process (it takes the
// lock); a folder without its lock is left alone for a minute, as its claim may be under way.
#pragma once

#include <string>
#include <vector>

namespace mirelo {

struct CInterruptedSave {
    std::string strTarget; // the file being overwritten
    std::string strTemp;   // its temporary, the whole saved sound
    bool bFinished = false;
};

// strStateFolder: empty for the per-user default.
std::vector<CInterruptedSave> FinishInterruptedSaves(const std::string& strStateFolder = {});

} // namespace mirelo
