// The program's settings profile: sections of keys with signed integer or text values. Keys
// and sections match without regard to letter case. A value that is missing, or an integer
// key whose text is not a number, reads as the default given.
#pragma once

#include <string>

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
};

} // namespace mirelo
