// mirelo-cli: the editor's document operations on WAV files, for scripts and batch work.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/CommandLineInfo.h"
#include "cli/CliCommand.h"
#include "cli/Commands.h"
#include "document/SaveFailure.h"
#include "platform/SaveRecovery.h"
#include "platform/TempFiles.h"
#include "res/ResourceModule.h"

namespace mirelo::cli {

namespace {

// The commands in the order the usage lists them.
std::vector<const CCliCommand*> Commands() {
    // The list holds pointers, not copies, so the tables behind the two spans must outlive it. The
    // same list serves the usage text and the lookup in main, so a command added here appears in
    // both.
    std::vector<const CCliCommand*> aCommands = {&g_cmdInfo};
    for (const CCliCommand& edit : EditCommands()) {
        aCommands.push_back(&edit);
    }
    for (const CCliCommand& effect : EffectCommands()) {
        aCommands.push_back(&effect);
    }
    aCommands.insert(aCommands.end(),
                     {&g_cmdDevicesTool, &g_cmdPlayTool, &g_cmdRecordTool, &g_cmdPrint});
    return aCommands;
}

// The caller picks the stream: stdout when help was asked for, stderr when the usage accompanies
// an error.
void PrintUsage(std::FILE* pOut) {
    std::fprintf(pOut, "usage:\n");
    for (const CCliCommand* pCommand : Commands()) {
        std::fprintf(pOut, "  mirelo-cli %s\n", pCommand->pszUsage);
    }
    std::fprintf(pOut,
                 "  mirelo-cli --help\n"
                 "  mirelo-cli --version\n"
                 "IN may be any WAV, RF64, W64, AIFF, FLAC, Ogg or MP3 file; one of more than 16\n"
                 "bits, of float or of a lossy encoding is read only with --convert (to 16 bits).\n"
                 "OUT is a PCM WAV file.\n"
                 "Exit status: 0 success, 1 an operation or a file failed, 2 bad usage (an\n"
                 "unknown command or option, a missing argument, a malformed or refused "
                 "value).\n");
}

} // namespace

} // namespace mirelo::cli

int main(int argc, char** argv) {
    using namespace mirelo::cli;
    // Set before anything else, so that texts taken from the resources are there for every path
    // below.
    mirelo::AfxSetResourceModule(mirelo::ProgramResources());
    mirelo::RemoveTempFilesOnSignals();
    // Help and version are answered before interrupted saves are finished, so asking for them
    // changes no sound file.
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage(stdout);
        return kExitOk;
    }
    if (argc >= 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
        std::fputs(mirelo::GetInfoText(mirelo::EInfoOption::Version).c_str(), stdout);
        return kExitOk;
    }
    // From here on argv[1] exists, which the lookup below relies on.
    if (argc < 2) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    // A save in place that a killed run left half done is finished before any file is read.
    for (const mirelo::CInterruptedSave& save : mirelo::FinishInterruptedSaves()) {
        std::fprintf(stderr, "mirelo-cli: %s\n", mirelo::DescribeInterruptedSave(save).c_str());
    }
    // The name must match exactly, case included, and the first match runs.
    for (const CCliCommand* pCommand : Commands()) {
        if (std::strcmp(argv[1], pCommand->pszName) == 0) {
            // The program's and the command's names are dropped: "mirelo-cli play a.wav" has argc
            // 3 and passes just "a.wav". With argc 2 the range is empty and the command itself
            // reports what is missing.
            return pCommand->pfnRun(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    // The message comes before the usage, and the status is 2, so a script can tell a mistyped
    // command from an operation that failed.
    std::fprintf(stderr, "mirelo-cli: unknown command %s\n", argv[1]);
    PrintUsage(stderr);
    return kExitUsage;
}
