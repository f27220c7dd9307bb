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

std::string FirstChars(const std::string& s, std::size_t nChars) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            if (n == nChars) {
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
    m_paths.clear();
    for (int i = 0; i < m_nSize; ++i) {
        std::string strPath = m_profile.GetProfileString(kSection, EntryKey(i), "");
        if (!strPath.empty()) {
            m_paths.push_back(strPath);
        }
    }
}

void CRecentFileList::WriteList() {
    for (int i = 0; i < m_nSize; ++i) {
        m_profile.WriteProfileString(kSection, EntryKey(i), i < GetSize() ? m_paths[i] : "");
    }
}

void CRecentFileList::Add(const std::string& strPath) {
    std::erase(m_paths, strPath);
    m_paths.insert(m_paths.begin(), strPath);
    if (GetSize() > m_nSize) {
        m_paths.resize(m_nSize);
    }
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex >= 0 && nIndex < GetSize()) {
        m_paths.erase(m_paths.begin() + nIndex);
    }
}

std::string CRecentFileList::GetMenuText(int nIndex) const {
    std::string strText = "&";
    strText.append(std::to_string(nIndex + 1)).append(" ").append(Abbreviate(m_paths[nIndex], 30));
    return strText;
}

std::string CRecentFileList::Abbreviate(const std::string& strPath, std::size_t nMax) {
    if (CountChars(strPath) <= nMax) {
        return strPath;
    }
    std::size_t nSlash = strPath.find_last_of('/');
    std::string strName = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
    if (CountChars(strName) + 4 > nMax) {
        return FirstChars(strName, nMax);
    }
    // Keep as many trailing folders as fit after ".../".
    std::string strTail = "/";
    strTail.append(strName);
    std::size_t nPos = nSlash;
    while (nPos != std::string::npos && nPos > 0) {
        std::size_t nPrev = strPath.find_last_of('/', nPos - 1);
        std::string strLonger =
            strPath.substr(nPrev == std::string::npos ? 0 : nPrev, std::string::npos);
        if (nPrev == std::string::npos || CountChars(strLonger) + 3 > nMax) {
            break;
        }
        strTail = strLonger;
        nPos = nPrev;
    }
    std::string strShort = "...";
    strShort.append(strTail);
    return strShort;
}

} // namespace mirelo
