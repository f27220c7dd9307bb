// The settings profile on an INI file (mirelo.ini in $XDG_CONFIG_HOME/mirelo, by default
// ~/.config/mirelo; without a home folder there is no file and the values last for the run).
// Sections and keys match without regard to letter case and keep the spelling they were first
// written with; they are the program's own names, while values are written as IniValue.h says,
// so that no value can become a line of its own. The file is read once at construction; every
// write rewrites it at once through a synced temporary file renamed over it, so a crash never
// leaves half a file. A file that cannot be read is an empty profile; a write that fails leaves
// the values in memory.
//
// The settings folder is used only when it is private to the user (PrivateFolder.h), and the
// file and its temporary are opened relative to it, never through a link: in a folder another
// user could change, settings are neither read nor written. The report, when given, hears once
// per profile why settings were not read or saved.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Profile.h"

namespace mirelo {

class CIniProfile : public CProfile {
public:
    // strPath: the file; empty for the per-user default.
    explicit CIniProfile(std::string strPath = {},
                         std::function<void(const std::string&)> report = {});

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
    void WriteProfileStrings(
        const std::string& strSection,
        const std::vector<std::pair<std::string, std::string>>& aKeyValues) override;
    // False when the last write could not be stored.
    bool IsStored() const { return m_bStored; }

private:
    struct CSection {
        std::string strName;
        std::vector<std::pair<std::string, std::string>> aKeys;
    };
    std::string GetFolder() const;
    std::string GetFileName() const;
    void Report(const std::string& strWhy);
    void ReportRefused();
    void Load();
    void SetValue(const std::string& strSection, const std::string& strKey,
                  const std::string& strValue);
    bool Store();
    CSection* FindSection(const std::string& strName);
    const std::string* FindValue(const std::string& strSection, const std::string& strKey);

    std::string m_strPath;
    std::vector<CSection> m_aSections;
    bool m_bStored = true;
    std::function<void(const std::string&)> m_report;
    bool m_bReported = false;
};

} // namespace mirelo
