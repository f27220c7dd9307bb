/*
 * Takes a file command from its raw arguments to an exit status in a fixed sequence where each
 * step can end the run early. The CFileCommand given by the caller steers it: its flags switch the
 * output steps on or off, and its check and run callbacks are called before and after the file is
 * opened. The session made in between owns the document that run edits and that is saved last.
 */
#include "cli/FileCommand.h"

namespace mirelo::cli {

int RunFileCommand(const CFileCommand& file, const std::vector<std::string>& aArgs) {
    std::set<std::string> names = file.options;
    names.insert("--frames");
    if (file.bWritesOut) {
        names.insert("-o");
    }
    CCliArgs parsed(aArgs, names);
    if (!parsed.IsValid()) {
        return UsageError(file.command, parsed.GetError());
    }
    if (parsed.GetPositional().size() != 1 || (file.bWritesOut && !parsed.GetOption("-o"))) {
        return UsageError(file.command, file.strNeeds);
    }
    // A command without checks of its own leaves this function empty, and calling an empty
    // std::function would throw.
    if (file.check) {
        if (std::optional<std::string> why = file.check(parsed)) {
            return UsageError(file.command, *why);
        }
    }
    CCliSession session(file.pDialogHost);
    // OUT is always a PCM WAV file, whatever IN was.
    if (file.bWritesOut && session.Doc().GetFileType(*parsed.GetOption("-o")) != 1) {
        return UsageError(file.command, "-o OUT must name a .wav file");
    }
    if (file.bReadOnlyWhatIsEdited) {
        session.Doc().ReadOnlyWhatIsEdited();
    }
    if (!session.Open(parsed.GetPositional()[0])) {
        return kExitFailed;
    }
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    std::string strWhy;
    if (!session.ByteRange(parsed.GetOption("--frames"), dwStart, dwLength, strWhy)) {
        return UsageError(file.command, strWhy);
    }
    // A status from run ends the command here, before the check for changes and the save; nothing
    // returned lets those follow.
    if (std::optional<int> nStatus = file.run(session, dwStart, dwLength)) {
        return *nStatus;
    }
    if (!file.bWritesOut) {
        return kExitOk;
    }
    // An edit the document refused (its snapshot could not be written) has said why.
    if (!session.Doc().IsModified()) {
        return kExitFailed;
    }
    return session.Save(*parsed.GetOption("-o")) ? kExitOk : kExitFailed;
}

} // namespace mirelo::cli
