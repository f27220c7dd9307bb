#include "platform/IniProfile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Format.h"
#include "platform/HomeFolder.h"

namespace mirelo {

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if ((ca >= 'A' && ca <= 'Z' ? ca + 32 : ca) != (cb >= 'A' && cb <= 'Z' ? cb + 32 : cb)) {
            return false;
        }
    }
    return true;
}

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) {
        return {};
    }
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Creates every missing folder of a path, each private to the user.
void MakeFolders(const std::string& strDir) {
    for (std::size_t n = 1; n <= strDir.size(); ++n) {
        if (n == strDir.size() || strDir[n] == '/') {
            ::mkdir(strDir.substr(0, n).c_str(), 0700);
        }
    }
}

} // namespace

CIniProfile::CIniProfile(std::string strPath)
    : m_strPath(strPath.empty() ? DefaultPath() : std::move(strPath)) {
    Load();
}

std::string CIniProfile::DefaultPath() {
    const char* pszConfig = std::getenv("XDG_CONFIG_HOME");
    std::string strBase;
    if (pszConfig != nullptr && pszConfig[0] == '/') {
        strBase = pszConfig;
    } else {
        std::string strHome = HomeFolder();
        if (strHome.empty()) {
            return {};
        }
        strBase = strHome + "/.config";
    }
    return strBase + "/mirelo/mirelo.ini";
}

void CIniProfile::Load() {
    std::ifstream in(m_strPath);
    std::string strLine;
    CSection* pCurrent = nullptr;
    while (std::getline(in, strLine)) {
        std::string strText = Trim(strLine);
        if (strText.empty() || strText[0] == ';') {
            continue;
        }
        if (strText.front() == '[' && strText.back() == ']') {
            std::string strName = Trim(strText.substr(1, strText.size() - 2));
            pCurrent = FindSection(strName);
            if (pCurrent == nullptr) {
                m_sections.push_back(CSection{strName, {}});
                pCurrent = &m_sections.back();
            }
            continue;
        }
        std::size_t nEq = strText.find('=');
        if (pCurrent == nullptr || nEq == std::string::npos) {
            continue;
        }
        std::string strKey = Trim(strText.substr(0, nEq));
        std::string strValue = Trim(strText.substr(nEq + 1));
        bool bFound = false;
        for (auto& kv : pCurrent->keys) {
            if (EqualNoCase(kv.first, strKey)) {
                kv.second = strValue;
                bFound = true;
            }
        }
        if (!bFound) {
            pCurrent->keys.emplace_back(strKey, strValue);
        }
    }
}

bool CIniProfile::Store() {
    // Without a home folder the settings last for this run only.
    if (m_strPath.empty()) {
        return m_bStored = false;
    }
    std::size_t nSlash = m_strPath.find_last_of('/');
    if (nSlash != std::string::npos && nSlash > 0) {
        MakeFolders(m_strPath.substr(0, nSlash));
    }
    std::string strTemp = m_strPath + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(strTemp, std::ios::trunc);
        for (const CSection& section : m_sections) {
            out << '[' << section.strName << "]\n";
            for (const auto& kv : section.keys) {
                out << kv.first << '=' << kv.second << '\n';
            }
            out << '\n';
        }
        out.flush();
        if (!out) {
            out.close();
            std::remove(strTemp.c_str());
            return m_bStored = false;
        }
    }
    if (std::rename(strTemp.c_str(), m_strPath.c_str()) != 0) {
        std::remove(strTemp.c_str());
        return m_bStored = false;
    }
    return m_bStored = true;
}

CIniProfile::CSection* CIniProfile::FindSection(const std::string& strName) {
    for (CSection& section : m_sections) {
        if (EqualNoCase(section.strName, strName)) {
            return &section;
        }
    }
    return nullptr;
}

const std::string* CIniProfile::FindValue(const std::string& strSection,
                                          const std::string& strKey) {
    CSection* pSection = FindSection(strSection);
    if (pSection == nullptr) {
        return nullptr;
    }
    for (const auto& kv : pSection->keys) {
        if (EqualNoCase(kv.first, strKey)) {
            return &kv.second;
        }
    }
    return nullptr;
}

int CIniProfile::GetProfileInt(const std::string& strSection, const std::string& strKey,
                               int nDefault) {
    const std::string* pValue = FindValue(strSection, strKey);
    int nValue = 0;
    if (pValue == nullptr || !ParseInt(*pValue, nValue)) {
        return nDefault;
    }
    return nValue;
}

void CIniProfile::WriteProfileInt(const std::string& strSection, const std::string& strKey,
                                  int nValue) {
    WriteProfileString(strSection, strKey, FormatInt(nValue));
}

std::string CIniProfile::GetProfileString(const std::string& strSection, const std::string& strKey,
                                          const std::string& strDefault) {
    const std::string* pValue = FindValue(strSection, strKey);
    return pValue == nullptr ? strDefault : *pValue;
}

void CIniProfile::WriteProfileString(const std::string& strSection, const std::string& strKey,
                                     const std::string& strValue) {
    CSection* pSection = FindSection(strSection);
    if (pSection == nullptr) {
        m_sections.push_back(CSection{strSection, {}});
        pSection = &m_sections.back();
    }
    bool bFound = false;
    for (auto& kv : pSection->keys) {
        if (EqualNoCase(kv.first, strKey)) {
            kv.second = strValue;
            bFound = true;
        }
    }
    if (!bFound) {
        pSection->keys.emplace_back(strKey, strValue);
    }
    Store();
}

} // namespace mirelo
