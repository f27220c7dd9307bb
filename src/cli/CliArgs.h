// A small parser for a command's arguments: positional words and options of the form
// "--name VALUE" or "-o VALUE", each option at most once. Options not declared by the command
// are a usage error. The flag --convert, which every command takes, lets the command's open
// convert a source to 16 bits (AllowConversion in CliSession.h) and is not kept.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelo::cli {

class CCliArgs {
public:
    // strError is set when the arguments cannot be parsed.
    CCliArgs(const std::vector<std::string>& aArgs, const std::set<std::string>& options);

    bool IsValid() const { return m_strError.empty(); }
    const std::string& GetError() const { return m_strError; }
    const std::vector<std::string>& GetPositional() const { return m_aPositional; }
    std::optional<std::string> GetOption(const std::string& strName) const;

private:
    std::vector<std::string> m_aPositional;
    std::map<std::string, std::string> m_options;
    std::string m_strError;
};

// "START:COUNT" as two unsigned frame numbers.
bool ParseFrames(const std::string& strText, std::uint32_t& dwStart, std::uint32_t& dwCount);

} // namespace mirelo::cli
