// mirelo-cli record's take in progress: a file in the state folder's "recordings" folder,
// "take-<pid>-<16 hex digits>.wav", that the recording streams into (locked while it is
// written, so that a take of a process that is gone can be told from a live one) and that is
// moved to OUT at the end.
//
// Moving is a rename when OUT is on the same file system and may simply be replaced: OUT is
// missing, or a regular file of the user's with one link (whose mode and group the take then
// takes). Anything else (a link at OUT, another owner, another file system) is left to the
// document's save, which writes OUT the safe way from the sound in memory.
#pragma once

#include <string>

namespace mirelo {
class CTakeStream;
}

namespace mirelo::cli {

class CCliTake {
public:
    CCliTake() = default;
    ~CCliTake();
    CCliTake(const CCliTake&) = delete;
    CCliTake& operator=(const CCliTake&) = delete;

    // Opens (making it when missing) the recordings folder of the user's state folder and
    // chooses the take's name; false when the state folder is refused or cannot be made.
    bool Open();
    int GetFolder() const { return m_fdTakes; }
    const std::string& GetName() const { return m_strName; }
    // The path of a file in the recordings folder, for messages.
    std::string PathOf(const std::string& strName) const;

    // Renames the finished take to strOut; false, with the take where it was, when a rename
    // cannot stand for a save there.
    bool MoveTo(const CTakeStream& take, const std::string& strOut);
    // Renames the take within the recordings folder to strName (a name that is free); false
    // when that fails.
    bool Rename(const std::string& strName);

private:
    std::string m_strFolder;
    int m_fdTakes = -1;
    std::string m_strName;
};

} // namespace mirelo::cli
