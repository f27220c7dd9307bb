// mirelo: the editor. Builds the desktop's windows, hands them to the application object and
// runs the event loop.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "app/MireloApp.h"
#include "document/SaveFailure.h"
#include "editor/EditorStart.h"
#include "platform/ConsoleMessageBox.h"
#include "platform/DesktopEntryTemplate.h"
#include "platform/IniProfile.h"
#include "platform/RuntimeDir.h"
#include "platform/SaveRecovery.h"
#include "platform/SnapshotDir.h"
#include "platform/StallGuard.h"
#include "platform/TempFiles.h"
#include "platform/XdgDesktopRegistry.h"
#include "platform/portaudio/PaWaveSystem.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtDesktopStart.h"
#include "platform/qt/QtDialogHost.h"
#include "platform/qt/QtInstanceChannel.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtPrintShell.h"
#include "platform/qt/QtViewWindow.h"
#include "res/PrintDialogs.h"
#include "res/ResourceModule.h"
#include "res/Strings.h"

namespace {

// A page of a long sound takes a second or two on a busy machine; a print system that answers
// nothing for a minute will not answer.
constexpr std::chrono::seconds kPrintStallLimit{60};

} // namespace

int main(int argc, char** argv) {
    using namespace mirelo;
    AfxSetResourceModule(ProgramResources());
    RemoveTempFilesOnSignals();
    if (int nStartCode = 0; !PrepareEditorStart(argc, argv, nStartCode)) {
        return nStartCode;
    }
    QApplication qapp(argc, argv);
    ReleaseDisplayCheck();
    InstallQtTranslation();
    QApplication::setApplicationName(QString::fromStdString(LoadString(AFX_IDS_APP_TITLE)));
    // The desktop (a Wayland compositor's app id, X's startup id) matches windows to the entry.
    QApplication::setDesktopFileName(QString::fromUtf8(GetApplicationId()));

    std::vector<std::string> aArgs;
    QStringList qargs = QApplication::arguments();
    for (qsizetype i = 1; i < qargs.size(); ++i) {
        aArgs.push_back(qargs[i].toStdString());
    }

    CQtMainWindow window;
    CQtDialogHost dialogHost(&window);
    // A print from the command line ends, whatever waits: with nobody to answer a message box
    // its texts go to standard error, and a print system that stops answering ends the run.
    CConsoleMessageBox consoleBox;
    std::unique_ptr<CStallGuard> pStallGuard;
    std::unique_ptr<CHeldMessageBox> pHeldBox;
    CMessageBox* pMessageBox = &window.GetMessageBox();
    if (CMireloApp::IsPrintForm(aArgs)) {
        pStallGuard = std::make_unique<CStallGuard>(
            kPrintStallLimit, std::string("mirelo: ") + kPrintStartFailed +
                                  "\nmirelo: the print made no progress for " +
                                  std::to_string(kPrintStallLimit.count()) +
                                  " s (the print system does not answer); it was given up\n");
        if (HasUserToAnswer()) {
            pHeldBox = std::make_unique<CHeldMessageBox>(window.GetMessageBox(), *pStallGuard);
            pMessageBox = pHeldBox.get();
        } else {
            pMessageBox = &consoleBox;
        }
    }
    // Settings that cannot be kept are no reason to stop editing: the terminal hears why.
    CIniProfile profile({}, [](const std::string& strWhy) {
        std::fprintf(stderr, "mirelo: %s\n", strWhy.c_str());
    });
    // Holds this run's snapshot folder; ending the program removes it. Folders that killed
    // runs left behind go now.
    CSnapshotDir snapshotDir;
    snapshotDir.RemoveStale();
    // A save in place that a killed run left half done is finished before any file is read,
    // and the user told.
    for (const CInterruptedSave& save : FinishInterruptedSaves()) {
        pMessageBox->Show(DescribeInterruptedSave(save), save.bFinished
                                                             ? CMessageBox::EIcon::None
                                                             : CMessageBox::EIcon::Exclamation);
    }
    // Outlives the application object, whose document may still hold a device.
    CPaWaveSystem waveSystem;
    CMireloApp app(window, window, *window.GetViewWindow(), *pMessageBox, dialogHost, profile,
                   snapshotDir, waveSystem);
    CQtPrintShell printShell(&window, *pMessageBox, &profile);
    if (pStallGuard) {
        printShell.SetOnProgress([&pStallGuard] { pStallGuard->Progress(); });
    }
    app.AttachPrintShell(&printShell);
    CQtClipboard clipboard;
    app.GetView().AttachClipboard(&clipboard);
    window.GetViewWindow()->SetView(&app.GetView());
    window.SetCommands(&app.GetCommands());
    window.SetOnClose([&app] { return app.CanCloseFrame(); });
    window.SetOnDropFiles(
        [&app](const std::vector<std::string>& aPaths) { app.OnDropFiles(aPaths); });
    CQtInstanceChannel channel(InstanceSocketPath(), &window);
    CXdgDesktopRegistry registry(CXdgDesktopRegistry::RunningProgram(), profile.GetPath());
    app.SetDesktopServices(&channel, &registry);

    int nExitCode = 0;
    if (!app.InitInstance(aArgs, nExitCode)) {
        return nExitCode;
    }
    return QApplication::exec();
}
