// mirelo-cli reverse and delete: the editor's reverse and delete on a file, written to OUT
// (which may be IN) through the safe save.

#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"

namespace mirelo::cli {

namespace {

enum class EEdit { Reverse, Delete };

int RunEdit(const CCliCommand& command, EEdit eEdit, const std::vector<std::string>& args) {
    CCliArgs parsed(args, {"-o", "--frames"});
    if (!parsed.IsValid()) {
        return UsageError(command, parsed.GetError());
    }
    if (parsed.GetPositional().size() != 1 || !parsed.GetOption("-o")) {
        return UsageError(command, "needs IN and -o OUT");
    }
    if (eEdit == EEdit::Delete && !parsed.GetOption("--frames")) {
        return UsageError(command, "delete needs --frames START:COUNT");
    }
    CCliSession session;
    // A delete moves every frame behind the range, so it reads the whole sound.
    if (eEdit == EEdit::Reverse) {
        session.Doc().ReadOnlyWhatIsEdited();
    }
    if (!session.Open(parsed.GetPositional()[0])) {
        return kExitFailed;
    }
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    std::string strWhy;
    if (!session.ByteRange(parsed.GetOption("--frames"), dwStart, dwLength, strWhy)) {
        return UsageError(command, strWhy);
    }
    if (eEdit == EEdit::Delete) {
        session.Doc().DeleteRange(dwStart, dwLength);
    } else {
        session.Doc().DoReverse(dwStart, dwLength);
    }
    // An edit the document refused (its snapshot could not be written) has said why.
    if (!session.Doc().IsModified()) {
        return kExitFailed;
    }
    return session.Save(*parsed.GetOption("-o")) ? kExitOk : kExitFailed;
}

int RunReverse(const std::vector<std::string>& args) {
    return RunEdit(g_cmdReverse, EEdit::Reverse, args);
}

int RunDelete(const std::vector<std::string>& args) {
    return RunEdit(g_cmdDelete, EEdit::Delete, args);
}

} // namespace

const CCliCommand g_cmdReverse = {"reverse", "reverse IN -o OUT [--frames START:COUNT]",
                                  RunReverse};
const CCliCommand g_cmdDelete = {"delete", "delete  IN -o OUT --frames START:COUNT", RunDelete};

} // namespace mirelo::cli
