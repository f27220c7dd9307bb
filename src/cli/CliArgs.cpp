/*
 * Sorts a command's words into positional ones and options with values in a single pass, stopping
 * at the first error. The words before the error stay stored, so ask IsValid before using them.
 * ParseFrames reads a frame range separately, from text the caller hands it.
 */
#include "cli/CliArgs.h"

#include <charconv>
#include <cstdint>

#include "cli/CliSession.h"

namespace mirelo::cli {

CCliArgs::CCliArgs(const std::vector<std::string>& aArgs, const std::set<std::string>& options) {
    for (std::size_t i = 0; i < aArgs.size(); ++i) {
        const std::string& a = aArgs[i];
        if (a == "--convert") {
            AllowConversion();
            continue;
        }
        // A lone "-" counts as a positional word.
        if (a.size() > 1 && a[0] == '-') {
            if (options.count(a) == 0) {
                m_strError = "unknown option " + a;
                return;
            }
            if (i + 1 >= aArgs.size()) {
                m_strError = a + " needs a value";
                return;
            }
            if (m_options.count(a) != 0) {
                m_strError = a + " given twice";
                return;
            }
            // The next word is taken whatever it looks like, so "--device -1" yields "-1" and not
            // an unknown option.
            m_options[a] = aArgs[++i];
        } else {
            m_aPositional.push_back(a);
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
    // from_chars takes no sign for an unsigned type and reports overflow; the end pointer test
    // refuses trailing text such as "12x".
    return !s.empty() && result.ec == std::errc() && result.ptr == s.data() + s.size();
}

} // namespace

// "100:50" gives start 100 and count 50. "100:" fails on the empty count, but dwStart has already
// been set, so use the outputs only on true.
bool ParseFrames(const std::string& strText, std::uint32_t& dwStart, std::uint32_t& dwCount) {
    std::size_t iColon = strText.find(':');
    return iColon != std::string::npos && ParseUnsigned(strText.substr(0, iColon), dwStart) &&
           ParseUnsigned(strText.substr(iColon + 1), dwCount);
}

} // namespace mirelo::cli
