// mirelo-cli's device commands (devices, play, record), as a program of their own: they need
// the sound libraries (PortAudio, ALSA, JACK), which the file commands must not load, so that
// those stay within a few MiB of the sound they hold. mirelo-cli hands these commands and their
// arguments to this program.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliDevices.h"
#include "cli/Commands.h"
#include "platform/StderrLines.h"
#include "platform/TempFiles.h"
#include "platform/portaudio/PaWaveSystem.h"
#include "res/ResourceModule.h"

int main(int argc, char** argv) {
    using namespace mirelo::cli;
    // Before any thread: the sound libraries' own lines get the tool's name; the tool's
    // lines, and its usage lines, have it already.
    mirelo::CStderrLines stderrLines("mirelo-cli: ", {"mirelo-cli", "usage: mirelo-cli"});
    mirelo::AfxSetResourceModule(mirelo::ProgramResources());
    mirelo::RemoveTempFilesOnSignals();
    // Outlives the command, whose document may still hold a device when it returns.
    mirelo::CPaWaveSystem system;
    UseWaveSystem(system);
    const CCliCommand* const apCommands[] = {&g_cmdDevices, &g_cmdPlay, &g_cmdRecord};
    for (const CCliCommand* pCommand : apCommands) {
        if (argc >= 2 && std::strcmp(argv[1], pCommand->pszName) == 0) {
            return pCommand->pfnRun(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    std::fprintf(stderr, "mirelo-cli-device: not a device command\n");
    return kExitUsage;
}
