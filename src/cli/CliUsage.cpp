// The usage error every command of mirelo-cli and of its helper programs prints.

#include <cstdio>

#include "cli/CliCommand.h"

namespace mirelo::cli {

int UsageError(const CCliCommand& command, const std::string& strWhy) {
    std::fprintf(stderr, "mirelo-cli %s: %s\nusage: mirelo-cli %s\n", command.pszName,
                 strWhy.c_str(), command.pszUsage);
    return kExitUsage;
}

} // namespace mirelo::cli
