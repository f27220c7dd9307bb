// mirelo-cli print: handed to the printing program beside mirelo-cli, which loads the toolkit's
// printer; the other commands start without it.

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/Commands.h"

namespace mirelo::cli {

namespace {

// The directory of this program's own file.
std::string OwnDirectory() {
    char szPath[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", szPath, sizeof szPath - 1);
    if (n <= 0) {
        return {};
    }
    std::string strPath(szPath, static_cast<std::size_t>(n));
    return strPath.substr(0, strPath.find_last_of('/'));
}

int RunPrint(const std::vector<std::string>& args) {
    const std::string strTool = OwnDirectory() + "/mirelo-cli-print";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(strTool.c_str()));
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::fflush(stdout);
    execv(strTool.c_str(), argv.data());
    std::fprintf(stderr, "mirelo-cli print: the printing program %s cannot be started\n",
                 strTool.c_str());
    return kExitFailed;
}

} // namespace

const CCliCommand g_cmdPrint = {
    "print",
    "print IN (-o OUT.pdf | --printer NAME) [--frames START:COUNT] [--dpi N]\n"
    "             [--paper A4|A3|Letter|Legal] [--left MM] [--right MM] [--top MM] "
    "[--bottom MM] [--reso N]",
    RunPrint};

} // namespace mirelo::cli
