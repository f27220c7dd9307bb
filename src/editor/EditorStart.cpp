/*
 * Tests the arguments before the display, so an information option is answered even where no
 * display can be reached.
 */
#include "editor/EditorStart.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLineInfo.h"
#include "platform/qt/QtDesktopStart.h"

namespace mirelo {

bool PrepareEditorStart(int argc, char** argv, int& nExitCode) {
    // With argc 0 both ends are argv + 0, an empty list; a fixed + 1 would start past the end.
    std::vector<std::string> aArgs(argv + (argc > 0 ? 1 : 0), argv + argc);
    EInfoOption eInfo = FindInfoOption(aArgs);
    if (eInfo != EInfoOption::None) {
        std::fputs(GetInfoText(eInfo).c_str(), stdout);
        nExitCode = 0;
        return false;
    }
    if (!CanReachDisplay(argc, argv)) {
        std::fputs(GetNoDisplayText().c_str(), stderr);
        nExitCode = 2;
        return false;
    }
    ProvideRuntimeDir();
    return true;
}

} // namespace mirelo
