/*
 * Replaces the running process with a helper program located relative to this executable, so on
 * success the caller's code never continues.
 */
#include "cli/ProgramBeside.h"

#include <climits>
#include <cstdio>
#include <unistd.h>

#include "cli/CliCommand.h"

namespace mirelo::cli {

namespace {

// The folder of this program's own file.
std::string OwnDirectory() {
    char szPath[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the length it returns.
    const ssize_t n = readlink("/proc/self/exe", szPath, sizeof szPath - 1);
    if (n <= 0) {
        return {};
    }
    std::string strPath(szPath, static_cast<std::size_t>(n));
    return strPath.substr(0, strPath.find_last_of('/'));
}

} // namespace

int RunProgramBeside(const std::string& strProgram, const std::vector<std::string>& aArgs,
                     const std::string& strCommand, const std::string& strWhat) {
    const std::string strTool = OwnDirectory() + "/" + MIRELO_HELPERS_FROM_BIN + "/" + strProgram;
    // execv wants a null-terminated array of non-const pointers; they point into strTool and
    // aArgs, which must stay unchanged until the call.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(strTool.c_str()));
    for (const std::string& a : aArgs) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    // Text still buffered would vanish with the replaced process image.
    std::fflush(stdout);
    execv(strTool.c_str(), argv.data());
    std::fprintf(stderr, "mirelo-cli %s: the %s %s cannot be started\n", strCommand.c_str(),
                 strWhat.c_str(), strTool.c_str());
    return kExitFailed;
}

} // namespace mirelo::cli
