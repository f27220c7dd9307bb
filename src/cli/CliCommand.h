// The commands of mirelo-cli. Each command lives in a file of its own and is named in the
// list that Commands() of main.cpp makes. A command gets its arguments (after the command's name)
// and returns the exit status: 0 success, 1 an operation or a file failed (the message is on
// stderr), 2 bad usage (also a value an effect's dialog refuses).
#pragma once

#include <string>
#include <vector>

namespace mirelo::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct CCliCommand {
    const char* pszName;
    const char* pszUsage; // one or more lines, without the program's name
    int (*pfnRun)(const std::vector<std::string>& aArgs);
};

// Prints "usage: mirelo-cli <usage>" for the command on stderr and returns kExitUsage.
int UsageError(const CCliCommand& command, const std::string& strWhy);

} // namespace mirelo::cli
