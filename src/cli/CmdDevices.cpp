// mirelo-cli devices: the numbered input and output devices, as the device dialog lists them,
// with the default device (-1) at the end of each list.

#include <cstdio>

#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliDevices.h"
#include "cli/Commands.h"
#include "res/Strings.h"

namespace mirelo::cli {

namespace {

int RunDevices(const std::vector<std::string>& aArgs) {
    CCliArgs parsed(aArgs, {});
    if (!parsed.IsValid() || !parsed.GetPositional().empty()) {
        return UsageError(g_cmdDevices,
                          parsed.IsValid() ? "devices takes no argument" : parsed.GetError());
    }
    CWaveSystem& system = GetWaveSystem();
    for (EWaveKind eKind : {EWaveKind::Input, EWaveKind::Output}) {
        std::printf("%s devices:\n", eKind == EWaveKind::Input ? "input" : "output");
        int nCount = system.GetNumDevs(eKind);
        for (int i = 0; i < nCount; ++i) {
            std::printf("  %d: %s\n", i, system.GetDevName(eKind, i).c_str());
        }
        std::printf("  %d: %s\n", WAVE_MAPPER, LoadString(IDS_WAVE_MAPPER).c_str());
    }
    return kExitOk;
}

} // namespace

const CCliCommand g_cmdDevices = {"devices", "devices", RunDevices};

} // namespace mirelo::cli
