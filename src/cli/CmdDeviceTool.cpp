// mirelo-cli devices, play and record: handed to the device program beside mirelo-cli, which
// loads the sound libraries; the file commands start without them. The usage lines are the
// device program's own (a test holds them equal).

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

int HandOver(const char* pszCommand, const std::vector<std::string>& args) {
    const std::string strTool = OwnDirectory() + "/mirelo-cli-device";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(strTool.c_str()));
    argv.push_back(const_cast<char*>(pszCommand));
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::fflush(stdout);
    execv(strTool.c_str(), argv.data());
    std::fprintf(stderr, "mirelo-cli %s: the device program %s cannot be started\n", pszCommand,
                 strTool.c_str());
    return kExitFailed;
}

int RunDevices(const std::vector<std::string>& args) {
    return HandOver("devices", args);
}

int RunPlay(const std::vector<std::string>& args) {
    return HandOver("play", args);
}

int RunRecord(const std::vector<std::string>& args) {
    return HandOver("record", args);
}

} // namespace

const CCliCommand g_cmdDevicesTool = {"devices", "devices", RunDevices};
const CCliCommand g_cmdPlayTool = {"play", "play IN [--frames START:COUNT] [--device N]", RunPlay};
const CCliCommand g_cmdRecordTool = {
    "record", "record OUT --seconds N [--rate R] [--channels C] [--bits B] [--device N]",
    RunRecord};

} // namespace mirelo::cli
