/*
 * Keeps all sections and keys in memory and mirrors them to one INI file. The constructor settles
 * the path, then Load fills m_aSections; the getters read only that memory, while a write goes
 * through SetValue and then Store, which writes everything out anew. Load and Store both reach the
 * file through the descriptor OpenPrivateFolder returns, so a refused folder stops either.
 * Failures end in Report and, for writes, in m_bStored; they do not undo a value already set. No
 * lock guards this state, so use from several threads needs one outside.
 */
#include "platform/IniProfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileIo.h"
#include "platform/Format.h"
#include "platform/HomeFolder.h"
#include "platform/IniValue.h"
#include "platform/PrivateFolder.h"

namespace mirelo {

namespace {

// Folds only A to Z, by adding 32 ('K' 75 becomes 'k' 107), so the result does not depend on the
// locale; bytes of accented UTF-8 letters must match exactly.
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

// Also drops the \r that getline leaves at the end of a CRLF line. Once b is found the last search
// cannot fail, so e is at least b.
std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) {
        return {};
    }
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Far more than the program ever writes; a larger file is not settings of ours, and reading it
// whole would hold the start and take its size in memory several times over.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

// The whole of a regular file; empty for anything else (a FIFO would hold the start forever)
// and for a file larger than kMaxFileBytes (bTooLarge then set).
// A link is followed: in a private folder only the user can have put it there.
std::string ReadAll(int fdFolder, const std::string& strName, bool& bTooLarge) {
    // O_NONBLOCK lets the open of a FIFO return at once, so that the type check on the open
    // descriptor can turn it down.
    int fd = ::openat(fdFolder, strName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::string strText;
    struct stat st {};
    bTooLarge = false;
    if (fd < 0) {
        return strText;
    }
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char szBuffer[4096];
        ssize_t n = 0;
        while ((n = ::read(fd, szBuffer, sizeof szBuffer)) != 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                // A half-read file counts as empty, so that no cut-off value is taken for a
                // setting.
                strText.clear();
                break;
            }
            if (strText.size() + static_cast<std::size_t>(n) > kMaxFileBytes) {
                strText.clear();
                bTooLarge = true;
                break;
            }
            strText.append(szBuffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return strText;
}

} // namespace

// Load comes after the initializers because it needs the settled path and may already call
// m_report.
CIniProfile::CIniProfile(std::string strPath, std::function<void(const std::string&)> report)
    : m_strPath(strPath.empty() ? DefaultPath() : std::move(strPath)), m_report(std::move(report)) {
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

std::string CIniProfile::GetFolder() const {
    std::size_t iSlash = m_strPath.find_last_of('/');
    return iSlash == std::string::npos ? std::string() : m_strPath.substr(0, iSlash);
}

std::string CIniProfile::GetFileName() const {
    // Without a slash npos + 1 wraps to 0, which takes the whole path as the name.
    return m_strPath.substr(m_strPath.find_last_of('/') + 1);
}

void CIniProfile::Report(const std::string& strWhy) {
    if (!m_bReported && m_report) {
        // Set before the call, so that a callback which writes a setting and fails again is not
        // called a second time.
        m_bReported = true;
        m_report(strWhy);
    }
}

void CIniProfile::ReportRefused() {
    Report("the settings folder " + GetFolder() +
           " is not private to you (a link, another user's folder, or inside a folder others "
           "may change): the settings are neither read from it nor saved in it");
}

void CIniProfile::Load() {
    struct stat st {};
    // No folder yet: nothing has been saved.
    if (m_strPath.empty() || ::lstat(GetFolder().c_str(), &st) != 0) {
        return;
    }
    int fdFolder = OpenPrivateFolder(GetFolder(), false);
    if (fdFolder < 0) {
        ReportRefused();
        return;
    }
    bool bTooLarge = false;
    std::istringstream in(ReadAll(fdFolder, GetFileName(), bTooLarge));
    ::close(fdFolder);
    if (bTooLarge) {
        Report("the settings file " + m_strPath + " is larger than 1 MiB: it is not read");
    }
    std::string strLine;
    // Points into m_aSections, whose elements push_back may move; it is therefore set anew after
    // each insertion.
    CSection* pCurrent = nullptr;
    while (std::getline(in, strLine)) {
        std::string strText = Trim(strLine);
        if (strText.empty() || strText[0] == ';') {
            continue;
        }
        // A lone [ fails here because its last character is not ], so the text has at least two
        // characters to strip. A section named twice, in whatever case, continues the first one.
        if (strText.front() == '[' && strText.back() == ']') {
            std::string strName = Trim(strText.substr(1, strText.size() - 2));
            pCurrent = FindSection(strName);
            if (pCurrent == nullptr) {
                m_aSections.push_back(CSection{strName, {}});
                pCurrent = &m_aSections.back();
            }
            continue;
        }
        // The first = splits the line, so path=a=b gives the key path and the value a=b.
        std::size_t iEq = strText.find('=');
        if (pCurrent == nullptr || iEq == std::string::npos) {
            continue;
        }
        std::string strKey = Trim(strText.substr(0, iEq));
        std::string strValue = DecodeIniValue(Trim(strText.substr(iEq + 1)));
        bool bFound = false;
        for (auto& kv : pCurrent->aKeys) {
            if (EqualNoCase(kv.first, strKey)) {
                // A repeated key keeps its first spelling and place but takes the last value:
                // Width=1 and then width=2 leaves Width with 2.
                kv.second = strValue;
                bFound = true;
            }
        }
        if (!bFound) {
            pCurrent->aKeys.emplace_back(strKey, strValue);
        }
    }
}

// Rewrites the file from m_aSections alone, without merging what is on disk. Returns, and keeps in
// m_bStored, whether the new file is in place.
bool CIniProfile::Store() {
    // Without a home folder the settings last for this run only.
    if (m_strPath.empty()) {
        return m_bStored = false;
    }
    const std::string strFolder = GetFolder();
    int fdFolder = OpenPrivateFolder(strFolder, true);
    if (fdFolder < 0) {
        struct stat st {};
        if (::lstat(strFolder.c_str(), &st) == 0) {
            ReportRefused();
        } else {
            // The reason the last folder could not be made, as its parent's state gives it
            // (made now after all, it is checked at the next write).
            if (::mkdir(strFolder.c_str(), 0700) != 0) {
                Report("the settings are not saved: the folder " + strFolder + " cannot be made (" +
                       std::strerror(errno) + ")");
            }
        }
        return m_bStored = false;
    }
    std::string strText;
    for (const CSection& section : m_aSections) {
        strText.append("[").append(section.strName).append("]\n");
        for (const auto& kv : section.aKeys) {
            strText.append(kv.first).append("=").append(EncodeIniValue(kv.second)).append("\n");
        }
        strText.append("\n");
    }
    // A name no one can guess, made here and nowhere else: a link or a file planted in its
    // place is refused rather than written through.
    const std::string strRandom = RandomHex();
    const std::string strTemp = GetFileName() + ".tmp" + strRandom;
    int fd = strRandom.empty()
                 ? -1
                 : ::openat(fdFolder, strTemp.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // No random name means no file was tried, so errno says nothing and EAGAIN stands in for the
    // reason.
    int nError = strRandom.empty() ? EAGAIN : errno;
    // Synced before the rename below, or a crash could leave the real name on a file whose data
    // never reached the disk.
    bool bOk = fd >= 0 && WriteAll(fd, strText) && ::fsync(fd) == 0;
    if (fd >= 0) {
        nError = bOk ? 0 : errno;
        // Some file systems report a failed write only at close; an earlier error keeps its own
        // code.
        if (::close(fd) != 0 && bOk) {
            bOk = false;
            nError = errno;
        }
        if (bOk && ::renameat(fdFolder, strTemp.c_str(), fdFolder, GetFileName().c_str()) != 0) {
            bOk = false;
            nError = errno;
        }
        if (!bOk) {
            ::unlinkat(fdFolder, strTemp.c_str(), 0);
        }
    }
    ::close(fdFolder);
    if (!bOk) {
        Report("the settings are not saved in " + strFolder + ": " + std::strerror(nError));
    }
    return m_bStored = bOk;
}

CIniProfile::CSection* CIniProfile::FindSection(const std::string& strName) {
    for (CSection& section : m_aSections) {
        if (EqualNoCase(section.strName, strName)) {
            return &section;
        }
    }
    return nullptr;
}

// Null tells a missing key from one with an empty value. The pointer reaches into m_aSections and
// must not be kept across a write.
const std::string* CIniProfile::FindValue(const std::string& strSection,
                                          const std::string& strKey) {
    CSection* pSection = FindSection(strSection);
    if (pSection == nullptr) {
        return nullptr;
    }
    for (const auto& kv : pSection->aKeys) {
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
    // Text that ParseInt rejects counts as missing, and the separate nValue keeps a failed parse
    // out of the result.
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
    // The value is set first, so it is there for this run even if Store fails; IsStored tells the
    // outcome.
    SetValue(strSection, strKey, strValue);
    Store();
}

// One Store serves the whole group, so the file goes from all old values to all new ones and is
// synced once. An empty list still writes the file.
void CIniProfile::WriteProfileStrings(
    const std::string& strSection,
    const std::vector<std::pair<std::string, std::string>>& aKeyValues) {
    for (const auto& kv : aKeyValues) {
        SetValue(strSection, kv.first, kv.second);
    }
    Store();
}

// Changes memory only; the caller must follow with Store. Unknown sections and keys go to the end,
// which keeps the file's order steady from one write to the next.
void CIniProfile::SetValue(const std::string& strSection, const std::string& strKey,
                           const std::string& strValue) {
    CSection* pSection = FindSection(strSection);
    if (pSection == nullptr) {
        m_aSections.push_back(CSection{strSection, {}});
        pSection = &m_aSections.back();
    }
    bool bFound = false;
    for (auto& kv : pSection->aKeys) {
        if (EqualNoCase(kv.first, strKey)) {
            kv.second = strValue;
            bFound = true;
        }
    }
    if (!bFound) {
        pSection->aKeys.emplace_back(strKey, strValue);
    }
}

} // namespace mirelo
