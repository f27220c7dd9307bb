/*
 * Maps the first argument to an option and the option to its text, and supplies two fixed messages
 * for a start that cannot go on. Nothing here prints or exits: the functions return values, and
 * the caller picks the stream and the exit status. No state is kept.
 */
#include "app/CommandLineInfo.h"

#include "res/Strings.h"

namespace mirelo {

EInfoOption FindInfoOption(const std::vector<std::string>& aArgs) {
    if (aArgs.empty()) {
        return EInfoOption::None;
    }
    // The match is exact and case-sensitive, so "--Help" gives None.
    if (aArgs[0] == "--help" || aArgs[0] == "-h") {
        return EInfoOption::Help;
    }
    if (aArgs[0] == "--version") {
        return EInfoOption::Version;
    }
    return EInfoOption::None;
}

std::string GetInfoText(EInfoOption eOption) {
    switch (eOption) {
    case EInfoOption::Help:
        return "Usage: mirelo [FILE.wav...]\n"
               "       mirelo /p FILE.wav\n"
               "       mirelo /pt FILE.wav PRINTER DRIVER PORT\n"
               "       mirelo /dde\n"
               "       mirelo /Unregister\n"
               "       mirelo --help | --version\n"
               "\n"
               "Mirelo edits, records, plays and prints WAV sound files (8 or 16 bits, mono or\n"
               "stereo). Files named while an editor already runs on this display open in that\n"
               "editor. /dde starts the editor that receives such files; /Unregister removes the\n"
               "desktop entry Mirelo wrote and its settings file.\n"
               "Without a graphical desktop, use mirelo-cli (see mirelo-cli --help).\n";
    case EInfoOption::Version:
        // The resource string supplies the words and the line feed is added here; the help literal
        // already ends in one.
        return LoadString(IDS_ABOUT_VERSION) + "\n";
    case EInfoOption::None:
        break;
    }
    // Reached for None, which has no text.
    return {};
}

std::string GetNoDisplayText() {
    return "mirelo: no graphical display can be reached (DISPLAY or WAYLAND_DISPLAY is not set,\n"
           "or its server does not answer). Mirelo needs a graphical desktop; to work on WAV\n"
           "files without one, use mirelo-cli (see mirelo-cli --help).\n";
}

std::string GetEditorBusyText() {
    return "mirelo: the running editor is busy and cannot take more files now; nothing was\n"
           "opened. Finish what it is doing (close its open dialogs) and try again.\n";
}

} // namespace mirelo
