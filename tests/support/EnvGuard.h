// Sets or unsets one environment variable for a scope and puts its old value back at the end.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace mirelo::test {

class CEnvGuard {
public:
    // pszValue null: the variable is unset for the scope.
    CEnvGuard(const char* pszName, const char* pszValue) : m_strName(pszName) {
        if (const char* psz = std::getenv(pszName)) {
            m_old = psz;
        }
        if (pszValue != nullptr) {
            setenv(pszName, pszValue, 1);
        } else {
            unsetenv(pszName);
        }
    }
    ~CEnvGuard() {
        if (m_old) {
            setenv(m_strName.c_str(), m_old->c_str(), 1);
        } else {
            unsetenv(m_strName.c_str());
        }
    }
    CEnvGuard(const CEnvGuard&) = delete;
    CEnvGuard& operator=(const CEnvGuard&) = delete;

private:
    std::string m_strName;
    std::optional<std::string> m_old;
};

} // namespace mirelo::test
