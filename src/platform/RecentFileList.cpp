/*
 * Keeps the paths in m_aPaths, newest at index 0, and touches the profile only in ReadList and
 * WriteList, so a change made by Add or Remove lasts only once WriteList has run. Indexes count
 * from 0 here, while stored keys and menu numbers count from 1.
 */
#include "platform/RecentFileList.h"

#include <algorithm>

namespace mirelo {

namespace {

const char* const kSection = "Recent File List";

std::string EntryKey(int nIndex) {
    return "File" + std::to_string(nIndex + 1);
}

// Characters, not bytes: the count of UTF-8 lead bytes.
std::size_t CountChars(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string FirstChars(const std::string& s, std::size_t iChars) {
    std::size_t n = 0;
    // The cut falls just before the lead byte of the first character left out, so no character is
    // split: two characters of "añb" are its first three bytes.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            if (n == iChars) {
                return s.substr(0, i);
            }
            ++n;
        }
    }
    return s;
}

} // namespace

CRecentFileList::CRecentFileList(CProfile& profile, int nSize)
    : m_profile(profile), m_nSize(nSize) {}

void CRecentFileList::ReadList() {
    m_aPaths.clear();
    for (int i = 0; i < m_nSize; ++i) {
        std::string strPath = m_profile.GetProfileString(kSection, EntryKey(i), "");
        // Empty slots are skipped, so with only File1 and File3 stored the list has indexes 0 and
        // 1.
        if (!strPath.empty()) {
            m_aPaths.push_back(strPath);
        }
    }
}

void CRecentFileList::WriteList() {
    std::vector<std::pair<std::string, std::string>> aEntries;
    for (int i = 0; i < m_nSize; ++i) {
        // Slots past the end are written empty, or a shortened list would leave old paths for
        // ReadList to find.
        aEntries.emplace_back(EntryKey(i), i < GetSize() ? m_aPaths[i] : "");
    }
    m_profile.WriteProfileStrings(kSection, aEntries);
}

void CRecentFileList::Add(const std::string& strPath) {
    std::erase(m_aPaths, strPath);
    m_aPaths.insert(m_aPaths.begin(), strPath);
    if (GetSize() > m_nSize) {
        m_aPaths.resize(m_nSize);
    }
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex >= 0 && nIndex < GetSize()) {
        m_aPaths.erase(m_aPaths.begin() + nIndex);
    }
}

std::string CRecentFileList::GetMenuText(int nIndex) const {
    std::string strText = "&";
    strText.append(std::to_string(nIndex + 1)).append(" ").append(Abbreviate(m_aPaths[nIndex], 30));
    return strText;
}

std::string CRecentFileList::Abbreviate(const std::string& strPath, std::size_t iMax) {
    if (CountChars(strPath) <= iMax) {
        return strPath;
    }
    std::size_t iSlash = strPath.find_last_of('/');
    std::string strName = iSlash == std::string::npos ? strPath : strPath.substr(iSlash + 1);
    // The 4 is for ".../". A path without a slash is over iMax already and returns here, so iSlash
    // is a valid position below.
    if (CountChars(strName) + 4 > iMax) {
        return FirstChars(strName, iMax);
    }
    // Keep as many trailing folders as fit after ".../".
    std::string strTail = "/";
    strTail.append(strName);
    std::size_t iPos = iSlash;
    // Each turn tries one more folder. For "/aa/bb/cc.txt" at 12 characters, "/bb/cc.txt" is 10
    // and the dots make it 13, so the result is ".../cc.txt".
    while (iPos != std::string::npos && iPos > 0) {
        std::size_t iPrev = strPath.find_last_of('/', iPos - 1);
        std::string strLonger =
            strPath.substr(iPrev == std::string::npos ? 0 : iPrev, std::string::npos);
        if (iPrev == std::string::npos || CountChars(strLonger) + 3 > iMax) {
            break;
        }
        strTail = strLonger;
        iPos = iPrev;
    }
    std::string strShort = "...";
    strShort.append(strTail);
    return strShort;
}

} // namespace mirelo
