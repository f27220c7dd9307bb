// mirelo-cli echo, vibrato, chorus, tremolo and voice: the editor's effect commands on a file.
// Each option's text is typed into its field of the effect's dialog and the dialog is
// confirmed, so a value is checked exactly as the dialog checks it (a refused value is a usage
// error naming the option, then the dialog's message); an option left out keeps the dialog's
// default. The result is written to OUT (which may be IN) through the safe save.

#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliDialogHost.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "res/EffectDialogs.h"

namespace mirelo::cli {

namespace {

struct CEffectOption {
    const char* pszName;
    int nField;
};

struct CEffectCommand {
    const CCliCommand& command;
    void (CMireloDoc::*pfnApply)(std::uint32_t, std::uint32_t);
    std::vector<CEffectOption> options;
};

int RunEffect(const CEffectCommand& effect, const std::vector<std::string>& args) {
    std::set<std::string> names = {"-o", "--frames"};
    for (const CEffectOption& option : effect.options) {
        names.insert(option.pszName);
    }
    CCliArgs parsed(args, names);
    if (!parsed.IsValid()) {
        return UsageError(effect.command, parsed.GetError());
    }
    if (parsed.GetPositional().size() != 1 || !parsed.GetOption("-o")) {
        return UsageError(effect.command, "needs IN and -o OUT");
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
        return UsageError(effect.command, strWhy);
    }
    (session.Doc().*effect.pfnApply)(dwStart, dwLength);
    if (host.WasRefused()) {
        // Only a typed text can be refused: the dialog's defaults pass its own checks.
        std::string strOption;
        for (const CEffectOption& option : effect.options) {
            if (option.nField == host.GetRefusedField()) {
                strOption = option.pszName;
            }
        }
        return UsageError(effect.command, strOption + ": " + host.GetRefusal());
    }
    // An effect the document could not run has said why.
    if (!session.Doc().IsModified()) {
        return kExitFailed;
    }
    return session.Save(*parsed.GetOption("-o")) ? kExitOk : kExitFailed;
}

int RunEcho(const std::vector<std::string>& args);
int RunVibrato(const std::vector<std::string>& args);
int RunChorus(const std::vector<std::string>& args);
int RunTremolo(const std::vector<std::string>& args);
int RunVoice(const std::vector<std::string>& args);

} // namespace

const CCliCommand g_cmdEcho = {
    "echo", "echo    IN -o OUT [--frames START:COUNT] [--count N] [--mix X]", RunEcho};
const CCliCommand g_cmdVibrato = {
    "vibrato", "vibrato IN -o OUT [--frames START:COUNT] [--amplitude N] [--frequency X]",
    RunVibrato};
const CCliCommand g_cmdChorus = {
    "chorus", "chorus  IN -o OUT [--frames START:COUNT] [--ratio X] [--mix X]", RunChorus};
const CCliCommand g_cmdTremolo = {
    "tremolo", "tremolo IN -o OUT [--frames START:COUNT] [--frequency X] [--level X]", RunTremolo};
const CCliCommand g_cmdVoice = {"voice", "voice   IN -o OUT [--frames START:COUNT] [--ratio X]",
                                RunVoice};

namespace {

int RunEcho(const std::vector<std::string>& args) {
    return RunEffect(
        {g_cmdEcho, &CMireloDoc::DoEcho, {{"--count", IDC_ECHO_COUNT}, {"--mix", IDC_MIX_LEVEL}}},
        args);
}

int RunVibrato(const std::vector<std::string>& args) {
    return RunEffect({g_cmdVibrato,
                      &CMireloDoc::DoVibrato,
                      {{"--amplitude", IDC_AMPLITUDE}, {"--frequency", IDC_FREQUENCY}}},
                     args);
}

int RunChorus(const std::vector<std::string>& args) {
    return RunEffect({g_cmdChorus,
                      &CMireloDoc::DoChorus,
                      {{"--ratio", IDC_FREQUENCY}, {"--mix", IDC_MIX_LEVEL}}},
                     args);
}

int RunTremolo(const std::vector<std::string>& args) {
    return RunEffect({g_cmdTremolo,
                      &CMireloDoc::DoTremolo,
                      {{"--frequency", IDC_FREQUENCY}, {"--level", IDC_TREMOLO_LEVEL}}},
                     args);
}

int RunVoice(const std::vector<std::string>& args) {
    return RunEffect({g_cmdVoice, &CMireloDoc::DoVoiceChanger, {{"--ratio", IDC_VOICE_RATIO}}},
                     args);
}

} // namespace

} // namespace mirelo::cli
