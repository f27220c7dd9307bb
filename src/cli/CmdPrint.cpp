// mirelo-cli print: handed to the printing program beside mirelo-cli, which loads the toolkit's
// printer; the other commands start without it.

#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/Commands.h"
#include "cli/ProgramBeside.h"

namespace mirelo::cli {

namespace {

int RunPrint(const std::vector<std::string>& aArgs) {
    return RunProgramBeside("mirelo-cli-print", aArgs, "print", "printing program");
}

} // namespace

const CCliCommand g_cmdPrint = {
    "print",
    "print IN (-o OUT.pdf | --printer NAME) [--frames START:COUNT] [--dpi N]\n"
    "             [--paper A4|A3|Letter|Legal] [--left MM] [--right MM] [--top MM] "
    "[--bottom MM] [--reso N]",
    RunPrint};

} // namespace mirelo::cli
