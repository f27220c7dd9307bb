// mirelo-cli echo, vibrato, chorus, tremolo and voice: the editor's effect commands on a file,
// one per row of the effect table, with the row's options. Each option's text is typed into its
// field of the effect's dialog and the dialog is confirmed, so a value is checked exactly as the
// dialog checks it (a refused value is a usage error naming the option, then the dialog's
// message); an option left out keeps the dialog's default. The result is written to OUT (which
// may be IN) through the safe save.

#include <array>
#include <set>
#include <string>
#include <utility>

#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliDialogHost.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "effects/EffectTable.h"

namespace mirelo::cli {

namespace {

// The usage line of an effect's command: its name in a column of eight, then its arguments.
std::string EffectUsage(const CEffectRow& effect) {
    std::string strUsage = effect.pszCommand;
    if (strUsage.size() < 7) {
        strUsage.resize(7, ' ');
    }
    strUsage += " IN -o OUT [--frames START:COUNT]";
    for (const CEffectOption& option : effect.options) {
        strUsage += std::string(" [") + option.pszName + " " + option.pszValue + "]";
    }
    return strUsage;
}

int RunEffect(int nEffect, const std::vector<std::string>& args) {
    const CEffectRow& effect = g_aEffects[nEffect];
    const CCliCommand& command = EffectCommands()[nEffect];
    std::set<std::string> names = {"-o", "--frames"};
    for (const CEffectOption& option : effect.options) {
        names.insert(option.pszName);
    }
    CCliArgs parsed(args, names);
    if (!parsed.IsValid()) {
        return UsageError(command, parsed.GetError());
    }
    if (parsed.GetPositional().size() != 1 || !parsed.GetOption("-o")) {
        return UsageError(command, "needs IN and -o OUT");
    }
    CCliDialogHost host;
    for (const CEffectOption& option : effect.options) {
        if (auto text = parsed.GetOption(option.pszName)) {
            host.Type(option.nField, *text);
        }
    }
    CCliSession session(&host);
    session.Doc().ReadOnlyWhatIsEdited();
    if (!session.Open(parsed.GetPositional()[0])) {
        return kExitFailed;
    }
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    std::string strWhy;
    if (!session.ByteRange(parsed.GetOption("--frames"), dwStart, dwLength, strWhy)) {
        return UsageError(command, strWhy);
    }
    session.Doc().DoEffect(effect, dwStart, dwLength);
    if (host.WasRefused()) {
        // Only a typed text can be refused: the dialog's defaults pass its own checks.
        std::string strOption;
        for (const CEffectOption& option : effect.options) {
            if (option.nField == host.GetRefusedField()) {
                strOption = option.pszName;
            }
        }
        return UsageError(command, strOption + ": " + host.GetRefusal());
    }
    // An effect the document could not run has said why.
    if (!session.Doc().IsModified()) {
        return kExitFailed;
    }
    return session.Save(*parsed.GetOption("-o")) ? kExitOk : kExitFailed;
}

template <int nEffect> int RunRow(const std::vector<std::string>& args) {
    return RunEffect(nEffect, args);
}

template <int... anEffect>
std::array<CCliCommand, kEffectCount> MakeEffectCommands(std::integer_sequence<int, anEffect...>) {
    static const std::array<std::string, kEffectCount> astrUsage = {
        EffectUsage(g_aEffects[anEffect])...};
    return {CCliCommand{g_aEffects[anEffect].pszCommand, astrUsage[anEffect].c_str(),
                        &RunRow<anEffect>}...};
}

} // namespace

std::span<const CCliCommand> EffectCommands() {
    static const std::array<CCliCommand, kEffectCount> aCommands =
        MakeEffectCommands(std::make_integer_sequence<int, kEffectCount>{});
    return aCommands;
}

} // namespace mirelo::cli
