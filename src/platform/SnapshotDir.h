// The private folder that holds the undo snapshot of this process.
//
// The folder is <base>/mirelo, where base is $XDG_STATE_HOME or ~/.local/state; it is created
// with mode 0700. A process claims the folder by an exclusive lock on a file inside it, held
// until the object is destroyed; when another process (or another document of this one) holds
// it, the numbered sub-folders 1, 2, ... are tried in turn, so no two running documents ever
// share a snapshot file.
#pragma once

#include <string>

namespace mirelo {

class CSnapshotDir {
public:
    // strRoot: the folder to claim; empty for the per-user default.
    explicit CSnapshotDir(std::string strRoot = {});
    ~CSnapshotDir();
    CSnapshotDir(const CSnapshotDir&) = delete;
    CSnapshotDir& operator=(const CSnapshotDir&) = delete;

    static std::string DefaultRoot();

    // The snapshot file's path in the claimed folder. When no folder could be created or
    // claimed, the path it would have had in the root folder (writing it then fails).
    std::string GetSnapshotPath(const std::string& strFileName);

private:
    bool Claim();

    std::string m_strRoot;
    std::string m_strClaimed;
    int m_fdLock = -1;
};

} // namespace mirelo
