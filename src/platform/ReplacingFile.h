// A file written whole or not at all: the new contents go into a temporary created beside the
// file they replace, and only Commit puts them in its place, so a write that fails, a full disk
// or a killed program leaves the previous file as it was.
//
// Rules of use: Create, write through GetDescriptor (or reopen GetDescriptorPath, which names
// the temporary itself whatever happens to its name), then Commit or Discard; destroying an
// uncommitted file discards it. The path is opened as the kernel opens it, so its own rules on
// following links apply; the file replaced is the one the path then leads to, and it must be a
// regular file. The temporary is created exclusively (mode 0600, never through a link) and
// registered with platform/TempFiles, so an ending signal removes it. Commit syncs it, gives it
// the mode of the file replaced (a new file the mode the umask gives), renames it over the file
// and syncs the folder.
#pragma once

#include <string>
#include <sys/types.h>

namespace mirelo {

class CReplacingFile {
public:
    CReplacingFile() = default;
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // False, with an errno in nError (EISDIR for something that is not a regular file), when
    // the path cannot be replaced or no temporary can be created beside it.
    bool Create(const std::string& strPath, int& nError);
    int GetDescriptor() const { return m_fd; }
    std::string GetDescriptorPath() const;
    const std::string& GetTempPath() const { return m_strTempPath; }
    // False, with the errno, when the temporary could not be synced or renamed; it is then
    // removed and the previous file stays.
    bool Commit(int& nError);
    void Discard();

private:
    std::string m_strTarget;
    std::string m_strTempPath;
    int m_fd = -1;
    int m_nTempSlot = -1;
    mode_t m_nMode = 0;
};

} // namespace mirelo
