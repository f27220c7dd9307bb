// The printing commands of the main window: print (57607, with the dialog), print directly
// (57608, the command line's), print preview (57609), printer set-up (57606) and the page
// layout dialog (32895). All are always enabled; without a print shell the print commands
// have nothing to run and stay disabled.
#pragma once

#include <functional>

namespace mirelo {

class CCommandTable;
class CDialogHost;
class CMireloView;
class CPrintShell;
class CProfile;

void RegisterPrintCommands(CCommandTable& table, CMireloView& view, CPrintShell* pShell,
                           CProfile& profile, CDialogHost* pDialogHost,
                           std::function<void()> printerSetup);

} // namespace mirelo
