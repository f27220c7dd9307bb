// The editor as its main assembles it (main window, dialog host, settings, the per-user state
// folder), on the offscreen platform with a fake wave system, driven by its command line, for
// the crash recovery test to kill and start again:
//   crash_editor edit FILE OUT STEP...   opens FILE and runs the steps (delete, tremolo,
//       reverse, cut: the bytes that delete removes taken as a WAV file, as a copy takes them,
//       then deleted; paste: the last cut put in at the start); after each, writes the sound to
//       OUT/after-N.raw once its recovery state is on disk, then OUT/ready, and waits to be killed.
//   crash_editor restore OUT             starts without a file and answers the start-up
//       question with Enter; writes the sound to OUT/restored.raw and the caption to
//       OUT/caption.txt, and ends.
// The effect dialogs are confirmed with their defaults.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <string>
#include <vector>

#include "app/MireloApp.h"
#include "effects/EffectTable.h"
#include "platform/IniProfile.h"
#include "platform/SnapshotDir.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtViewWindow.h"
#include "res/ResourceModule.h"
#include "support/FakeWaveSystem.h"
#include "support/ScriptedDialog.h"

namespace {

using namespace mirelo;

void WriteSound(CMireloDoc& doc, const std::string& strPath) {
    std::ofstream out(strPath, std::ios::binary);
    const std::uint8_t* p = doc.LockData();
    out.write(reinterpret_cast<const char*>(p), doc.GetDataSize());
    doc.UnlockData();
}

void Touch(const std::string& strPath, const std::string& strText = {}) {
    std::ofstream(strPath) << strText;
}

} // namespace

int main(int argc, char** argv) {
    AfxSetResourceModule(ProgramResources());
    QApplication qapp(argc, argv);
    std::vector<std::string> aArgs(argv + 1, argv + argc);
    if (aArgs.size() < 2) {
        return 2;
    }
    const bool bEdit = aArgs[0] == "edit";
    const std::string strOut = bEdit ? aArgs[2] : aArgs[1];

    CQtMainWindow window;
    test::CScriptedDialogHost dialogHost;
    for (int i = 0; i < 8; ++i) {
        dialogHost.AddRun({test::CDialogAction::Ok()});
    }
    CIniProfile profile;
    CSnapshotDir snapshotDir;
    snapshotDir.RemoveStale();
    test::CFakeWaveSystem waveSystem;
    CMireloApp app(window, window, *window.GetViewWindow(), window.GetMessageBox(), dialogHost,
                   profile, snapshotDir, waveSystem);
    window.GetViewWindow()->SetView(&app.GetView());
    window.SetCommands(&app.GetCommands());

    // The start-up question is answered as a user answers it: Enter on its default button.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (!pBox->property("answered").toBool()) {
                pBox->setProperty("answered", true);
                QTest::keyClick(pBox, Qt::Key_Return);
            }
        }
    });
    answer.start(10);

    int nExitCode = 0;
    if (!app.InitInstance(bEdit ? std::vector<std::string>{aArgs[1]} : std::vector<std::string>{},
                          nExitCode)) {
        return nExitCode == 0 ? 3 : nExitCode;
    }
    CMireloDoc& doc = app.GetDocument();
    if (!bEdit) {
        WriteSound(doc, strOut + "/restored.raw");
        Touch(strOut + "/caption.txt", window.windowTitle().toStdString());
        return 0;
    }
    std::vector<std::uint8_t> aCut;
    for (std::size_t i = 3; i < aArgs.size(); ++i) {
        if (aArgs[i] == "cut") {
            if (!doc.CopyAsWave(400, 4000, aCut)) {
                return 5;
            }
            doc.DeleteRange(400, 4000);
        } else if (aArgs[i] == "paste") {
            if (!doc.PasteWave(aCut, 0, 0)) {
                return 5;
            }
        } else if (aArgs[i] == "delete") {
            doc.DeleteRange(400, 4000);
        } else if (aArgs[i] == "tremolo") {
            doc.DoEffect(g_aEffects[kEffectTremolo], 0, 0);
        } else if (aArgs[i] == "reverse") {
            doc.DoReverse(0, 0);
        }
        const std::string strAfter = strOut + "/after-" + std::to_string(i - 2) + ".raw";
        WriteSound(doc, strAfter);
        if (!doc.WaitForRecovery()) {
            return 4;
        }
    }
    Touch(strOut + "/ready");
    return QApplication::exec();
}
