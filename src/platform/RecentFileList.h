// The recent-file list: at most 8 paths, most recent first, kept in the profile's section
// "Recent File List" as "File1" ... "File8". A file enters the list, or moves to its head,
// when it has been opened or saved. Menu names are shortened to 30 characters.
#pragma once

#include <string>
#include <vector>

#include "platform/Profile.h"

namespace mirelo {

class CRecentFileList {
public:
    CRecentFileList(CProfile& profile, int nSize);

    void ReadList();
    // Stores the whole list as one change of the profile.
    void WriteList();
    // Puts the path at the head, removing an equal entry and dropping the oldest past the size.
    void Add(const std::string& strPath);
    void Remove(int nIndex);

    int GetSize() const { return static_cast<int>(m_aPaths.size()); }
    const std::string& operator[](int nIndex) const { return m_aPaths[nIndex]; }
    // The menu text of an entry: "&1 " and the name shortened to at most 30 characters.
    std::string GetMenuText(int nIndex) const;
    // A path shortened to at most iMax characters: leading folders become "...", and a file
    // name that alone is too long is cut.
    static std::string Abbreviate(const std::string& strPath, std::size_t iMax);

private:
    CProfile& m_profile;
    int m_nSize;
    std::vector<std::string> m_aPaths;
};

} // namespace mirelo
