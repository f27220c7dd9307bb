// mirelo-cli devices, play and record: handed to the device program beside mirelo-cli, which
// loads the sound libraries; the file commands start without them. The usage lines are the
// device program's own (a test holds them equal).

#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/Commands.h"
#include "cli/ProgramBeside.h"

namespace mirelo::cli {

namespace {

int HandOver(const char* pszCommand, const std::vector<std::string>& aArgs) {
    std::vector<std::string> aToolArgs{pszCommand};
    aToolArgs.insert(aToolArgs.end(), aArgs.begin(), aArgs.end());
    return RunProgramBeside("mirelo-cli-device", aToolArgs, pszCommand, "device program");
}

int RunDevices(const std::vector<std::string>& aArgs) {
    return HandOver("devices", aArgs);
}

int RunPlay(const std::vector<std::string>& aArgs) {
    return HandOver("play", aArgs);
}

int RunRecord(const std::vector<std::string>& aArgs) {
    return HandOver("record", aArgs);
}

} // namespace

const CCliCommand g_cmdDevicesTool = {"devices", "devices", RunDevices};
const CCliCommand g_cmdPlayTool = {"play", "play IN [--frames START:COUNT] [--device N]", RunPlay};
const CCliCommand g_cmdRecordTool = {
    "record", "record OUT --seconds N [--rate R] [--channels C] [--bits B] [--device N]",
    RunRecord};

} // namespace mirelo::cli
