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

int HandOver(const char* pszCommand, const std::vector<std::string>& args) {
    std::vector<std::string> toolArgs{pszCommand};
    toolArgs.insert(toolArgs.end(), args.begin(), args.end());
    return RunProgramBeside("mirelo-cli-device", toolArgs, pszCommand, "device program");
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
