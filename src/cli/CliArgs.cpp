#include "cli/CliArgs.h"

#include <charconv>
#include <cstdint>

#include "cli/CliSession.h"

namespace mirelo::cli {

CCliArgs::CCliArgs(const std::vector<std::string>& args, const std::set<std::string>& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--convert") {
            AllowConversion();
            continue;
        }
        if (a.size() > 1 && a[0] == '-') {
            if (options.count(a) == 0) {
                m_strError = "unknown option " + a;
                return;
            }
            if (i + 1 >= args.size()) {
                m_strError = a + " needs a value";
                return;
            }
            if (m_options.count(a) != 0) {
                m_strError = a + " given twice";
                return;
            }
            m_options[a] = args[++i];
        } else {
            m_positional.push_back(a);
        }
    }
}

std::optional<std::string> CCliArgs::GetOption(const std::string& strName) const {
    auto it = m_options.find(strName);
    if (it == m_options.end()) {
        return std::nullopt;
    }
    return it->second;
}

namespace {

bool ParseUnsigned(const std::string& s, std::uint32_t& n) {
    auto result = std::from_chars(s.data(), s.data() + s.size(), n);
    return !s.empty() && result.ec == std::errc() && result.ptr == s.data() + s.size();
}

} // namespace

bool ParseFrames(const std::string& strText, std::uint32_t& nStart, std::uint32_t& nCount) {
    std::size_t nColon = strText.find(':');
    return nColon != std::string::npos && ParseUnsigned(strText.substr(0, nColon), nStart) &&
           ParseUnsigned(strText.substr(nColon + 1), nCount);
}

} // namespace mirelo::cli
