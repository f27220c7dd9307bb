// mirelo-cli's device commands (devices, play, record), as a program of their own: they need
// the sound libraries (PortAudio, ALSA, JACK), which the file commands must not load, so that
// those stay within a few MiB of the sound they hold. mirelo-cli hands these commands and their
// arguments to this program.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/Commands.h"

int main(int argc, char** argv) {
    using namespace mirelo::cli;
    const CCliCommand* const apCommands[] = {&g_cmdDevices, &g_cmdPlay, &g_cmdRecord};
    for (const CCliCommand* pCommand : apCommands) {
        if (argc >= 2 && std::strcmp(argv[1], pCommand->pszName) == 0) {
            return pCommand->pfnRun(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    std::fprintf(stderr, "mirelo-cli-device: not a device command\n");
    return kExitUsage;
}
