// The program's settings profile: sections of keys with signed integer or text values. Keys
// and sections match without regard to letter case. A value that is missing, or an integer
// key whose text is not a number, reads as the default given.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace mirelo {

class CProfile {
public:
    virtual ~CProfile() = default;
    virtual int GetProfileInt(const std::string& strSection, const std::string& strKey,
                              int nDefault) = 0;
    virtual void WriteProfileInt(const std::string& strSection, const std::string& strKey,
                                 int nValue) = 0;
    virtual std::string GetProfileString(const std::string& strSection, const std::string& strKey,
                                         const std::string& strDefault) = 0;
    virtual void WriteProfileString(const std::string& strSection, const std::string& strKey,
                                    const std::string& strValue) = 0;
    // Several keys of one section, as one change: a profile kept in a file writes it once.
    virtual void
    WriteProfileStrings(const std::string& strSection,
                        const std::vector<std::pair<std::string, std::string>>& aKeyValues) {
        for (const auto& kv : aKeyValues) {
            WriteProfileString(strSection, kv.first, kv.second);
        }
    }
};

} // namespace mirelo
