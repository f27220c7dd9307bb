// The steps every file command of mirelo-cli (reverse, delete, the effects, play) takes in the
// same order: its arguments parsed (one IN, -o OUT for a command that writes a file, --frames
// and the command's own options), the command's own checks, the file opened, --frames turned
// into the byte range, the command's own work on it, and for a command that writes a file the
// check that the document changed (a change it refused has said why) and the save to OUT.
// A bad argument is a usage error, a file that fails is a failure whose message is printed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "platform/Dialog.h"

namespace mirelo::cli {

struct CFileCommand {
    const CCliCommand& command;
    // The options besides --frames, and -o.
    std::set<std::string> options = {};
    // Whether the command writes OUT: it takes -o and ends with the unchanged check and the save.
    bool bWritesOut = true;
    // The usage error for a wrong count of IN (or OUT missing).
    std::string strNeeds = "needs IN and -o OUT";
    // Whether the document reads only the bytes of the range it edits.
    bool bReadOnlyWhatIsEdited = false;
    // The dialog host the command's document asks.
    CDialogHost* pDialogHost = nullptr;
    // The command's own checks of its arguments, before the file is opened: a usage error's
    // reason, or nothing.
    std::function<std::optional<std::string>(const CCliArgs& parsed)> check = {};
    // The command's work on the range (dwLength 0: the whole sound): an exit status that ends
    // the command, or nothing to go on.
    std::function<std::optional<int>(CCliSession& session, std::uint32_t dwStart,
                                     std::uint32_t dwLength)>
        run = {};
};

int RunFileCommand(const CFileCommand& file, const std::vector<std::string>& aArgs);

} // namespace mirelo::cli
