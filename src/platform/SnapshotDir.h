// The private folder that holds the undo snapshot of this process.
//
// The state folder is <base>/mirelo, where base is $XDG_STATE_HOME or ~/.local/state (the home
// folder from $HOME, or from the password database when $HOME is unset; never a shared folder
// such as /tmp). It is used only when it is a real folder owned by the user, whose every parent
// is owned by the user or by root and not writable by everyone (unless sticky); it is set to
// 0700.
// Inside it each object claims a folder of its own, "snapshot-<pid>-<random>", held by an
// exclusive lock on the file "lock" inside it for the object's life: however many processes
// run, no two share a snapshot, and there is no fallback to a shared name. Files in it are
// opened without following symbolic links and created exclusively.
//
// Cleanup: the destructor removes the claimed folder with the snapshot. RemoveStale, called
// when a program starts, removes the snapshot folders that no live process holds (the lock
// tells) unless a take in progress was left in one, with the snapshot folders and files of
// earlier versions of the program
// ("undo$$$.wav" and its temporaries, numbered folders 1, 2, ...); nothing else in the state
// folder is touched. A free folder that holds a recovery manifest ("recovery") is kept: it is
// what a killed editor left unsaved, for the editor's next start to offer (TakeLeftStates). A
// process's cleanup may race another's claim: a claim that finds its folder removed before its lock
// was taken claims another.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace mirelo {

// The folder of a process that no longer runs, with the manifest it left; its lock is held
// from TakeLeftStates until it is released or removed, so that no other start takes it too.
struct CLeftState {
    std::string strFolder; // the folder's name in the state folder
    std::string strManifest;
    std::time_t tWritten = 0; // when the manifest was last written
    int fdFolder = -1;
    int fdLock = -1;
};

class CSnapshotDir {
public:
    // strRoot: the state folder; empty for the per-user default.
    explicit CSnapshotDir(std::string strRoot = {});
    ~CSnapshotDir();
    CSnapshotDir(const CSnapshotDir&) = delete;
    CSnapshotDir& operator=(const CSnapshotDir&) = delete;

    // The per-user state folder; empty when no home folder can be found.
    static std::string DefaultRoot();

    // The file's path in the claimed folder, claiming it on first use. When the state folder
    // is refused or no folder can be claimed, the path the file would have in the state folder
    // (for messages; PrepareWrite then fails).
    std::string GetSnapshotPath(const std::string& strFileName);

    // Makes ready to write the file by its path: claims the folder and removes whatever stands
    // at the name unless it is a regular file of the user's. False when that cannot be done.
    bool PrepareWrite(const std::string& strFileName);
    // After the file was written by its path: true when the path led to a regular file of the
    // user's in the claimed folder, which is then made readable by the user only.
    bool SealFile(const std::string& strFileName);

    // The claimed folder, opened (claiming it on first use), for files made in it relative to
    // it; -1 when none can be claimed. The object keeps the descriptor.
    int GetFolder();

    // Removes the snapshot folders that no live process holds; does nothing when the state
    // folder is refused or missing. A folder that holds a recording of a process that ended,
    // or a recovery manifest, is kept, for the next start to offer it.
    void RemoveStale();

    // Durability of the claimed folder's files, for the recovery state. They may be called
    // from another thread than the one that writes the files, once the folder is claimed.
    // SyncFile: the file's data reaches the disk.
    bool SyncFile(const std::string& strFileName);
    // Writes the whole text as the file, replacing it at once: a temporary, synced, renamed,
    // and the folder synced.
    bool WriteDurably(const std::string& strFileName, const std::string& strText);
    // Removes the file and syncs the folder; true when it is gone.
    bool RemoveFile(const std::string& strFileName);
    bool IsClaimed() const { return m_fdDir >= 0; }
    // The space free for the user on the claimed folder's file system.
    bool GetFreeBytes(std::uint64_t& ullFree) const;

    // The folders of processes that no longer run holding a recovery manifest, newest first,
    // their locks taken. Folders of other users, links and manifests that are not plain files
    // of the user's are never read.
    std::vector<CLeftState> TakeLeftStates();
    // Moves a file of a left folder into the claimed folder, under a new name.
    bool AdoptFile(const CLeftState& left, const std::string& strFrom, const std::string& strTo);
    // Removes the left folder with everything in it.
    void RemoveLeftState(CLeftState& left);
    // Lets go of the left folder, keeping it for a later start.
    static void ReleaseLeftState(CLeftState& left);

    // The state folder opened and checked, for the caller to close; -1 when refused or missing.
    int OpenStateRoot() { return OpenRoot(false); }
    const std::string& GetStateRoot() const { return m_strRoot; }

    // The name of the recovery manifest in a claimed folder.
    static const char* ManifestName() { return "recovery"; }

private:
    // The state folder opened and checked (and set to 0700); -1 when refused.
    int OpenRoot(bool bCreate);
    bool Claim();

    std::string m_strRoot;
    std::string m_strClaimed;
    int m_fdRoot = -1;
    int m_fdDir = -1;
    int m_fdLock = -1;
};

} // namespace mirelo
