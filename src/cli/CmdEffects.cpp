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

#include "cli/CliCommand.h"
#include "cli/CliDialogHost.h"
#include "cli/Commands.h"
#include "cli/FileCommand.h"
#include "effects/EffectTable.h"

namespace mirelo::cli {

namespace {

// The usage line of an effect's command: its arguments, then its options.
std::string EffectUsage(const CEffectRow& effect) {
    std::string strArguments = "IN -o OUT [--frames START:COUNT]";
    for (const CEffectOption& option : effect.aOptions) {
        strArguments += std::string(" [") + option.pszName + " " + option.pszValue + "]";
    }
    return EditUsage(effect.pszCommand, strArguments);
}

int RunEffect(int nEffect, const std::vector<std::string>& aArgs) {
    const CEffectRow& effect = g_aEffects[nEffect];
    const CCliCommand& command = EffectCommands()[nEffect];
    std::set<std::string> names;
    for (const CEffectOption& option : effect.aOptions) {
        names.insert(option.pszName);
    }
    CCliDialogHost host;
    return RunFileCommand({.command = command,
                           .options = names,
                           .bReadOnlyWhatIsEdited = true,
                           .pDialogHost = &host,
                           .check = [&](const CCliArgs& parsed) -> std::optional<std::string> {
                               for (const CEffectOption& option : effect.aOptions) {
                                   if (auto text = parsed.GetOption(option.pszName)) {
                                       host.Type(option.nField, *text);
                                   }
                               }
                               return std::nullopt;
                           },
                           .run = [&](CCliSession& session, std::uint32_t dwStart,
                                      std::uint32_t dwLength) -> std::optional<int> {
                               session.Doc().DoEffect(effect, dwStart, dwLength);
                               if (!host.WasRefused()) {
                                   return std::nullopt;
                               }
                               // Only a typed text can be refused: the dialog's defaults pass its
                               // own checks.
                               std::string strOption;
                               for (const CEffectOption& option : effect.aOptions) {
                                   if (option.nField == host.GetRefusedField()) {
                                       strOption = option.pszName;
                                   }
                               }
                               return UsageError(command, strOption + ": " + host.GetRefusal());
                           }},
                          aArgs);
}

template <int nEffect> int RunRow(const std::vector<std::string>& aArgs) {
    return RunEffect(nEffect, aArgs);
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
