// The settings profile on an INI file (mirelo.ini in $XDG_CONFIG_HOME/mirelo, by default
// ~/.config/mirelo; without a home folder there is no file and the values last for the run).
// Sections and keys match without regard to letter case and keep the spelling they were first
// written with. The file is read once at construction; every write rewrites it at once through a
// temporary file renamed over it, so a crash never leaves half a file. A file that cannot be read
// is an empty profile; a write that fails leaves the values in memory.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/Profile.h"

namespace mirelo {

class CIniProfile : public CProfile {
public:
    // strPath: the file; empty for the per-user default.
    explicit CIniProfile(std::string strPath = {});

    static std::string DefaultPath();
    const std::string& GetPath() const { return m_strPath; }

    int GetProfileInt(const std::string& strSection, const std::string& strKey,
                      int nDefault) override;
    void WriteProfileInt(const std::string& strSection, const std::string& strKey,
                         int nValue) override;
    std::string GetProfileString(const std::string& strSection, const std::string& strKey,
                                 const std::string& strDefault) override;
    void WriteProfileString(const std::string& strSection, const std::string& strKey,
                            const std::string& strValue) override;
    // False when the last write could not be stored.
    bool IsStored() const { return m_bStored; }

private:
    struct CSection {
        std::string strName;
        std::vector<std::pair<std::string, std::string>> keys;
    };
    void Load();
    bool Store();
    CSection* FindSection(const std::string& strName);
    const std::string* FindValue(const std::string& strSection, const std::string& strKey);

    std::string m_strPath;
    std::vector<CSection> m_sections;
    bool m_bStored = true;
};

} // namespace mirelo
