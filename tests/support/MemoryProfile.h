// A settings profile kept in memory, with the case-insensitive sections and keys of the real
// one, for tests.
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "platform/Format.h"
#include "platform/Profile.h"

namespace mirelo::test {

// Integers and strings share one map as text, so a number written as an integer can be read back
// as a string, and a string that ParseInt accepts can be read as an integer. Reading uses find and
// so never adds an entry.
class CMemoryProfile : public CProfile {
public:
    int GetProfileInt(const std::string& strSection, const std::string& strKey,
                      int nDefault) override {
        auto it = m_values.find(Key(strSection, strKey));
        int n = 0;
        // A stored text that ParseInt refuses gives the default, the same as a missing entry.
        return (it != m_values.end() && ParseInt(it->second, n)) ? n : nDefault;
    }
    void WriteProfileInt(const std::string& strSection, const std::string& strKey,
                         int nValue) override {
        m_values[Key(strSection, strKey)] = std::to_string(nValue);
    }
    std::string GetProfileString(const std::string& strSection, const std::string& strKey,
                                 const std::string& strDefault) override {
        auto it = m_values.find(Key(strSection, strKey));
        return it != m_values.end() ? it->second : strDefault;
    }
    void WriteProfileString(const std::string& strSection, const std::string& strKey,
                            const std::string& strValue) override {
        m_values[Key(strSection, strKey)] = strValue;
    }

private:
    static std::string Key(const std::string& strSection, const std::string& strKey) {
        // The line break keeps section and key apart: without it "ab" with "c" and "a" with "bc"
        // would share one entry.
        std::string s = strSection + '\n' + strKey;
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        return s;
    }

    std::map<std::string, std::string> m_values;
};

} // namespace mirelo::test
