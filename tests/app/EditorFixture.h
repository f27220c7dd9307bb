// The editor as the program builds it (main window, dialog host, application object), on a
// private settings file and snapshot folder, for tests on the offscreen platform; with helpers
// that answer the modal windows a command opens.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app/MireloApp.h"
#include "platform/IniProfile.h"
#include "platform/SnapshotDir.h"
#include "platform/qt/QtDialogHost.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtViewWindow.h"
#include "support/FakeWaveSystem.h"
#include "support/ModalScript.h"
#include "support/WavGen.h"

namespace mirelo::test {

// Runs fn on the next modal window that is not yet handled, as soon as it is shown.
inline void WhenModal(std::function<void(QWidget*)> fn, QWidget* pExcept = nullptr) {
    auto* pTimer = new QTimer();
    pTimer->setInterval(10);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, fn, pExcept] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (pModal != nullptr && pModal != pExcept && pModal->isVisible()) {
            pTimer->stop();
            pTimer->deleteLater();
            fn(pModal);
        }
    });
    pTimer->start();
}

class CEditorFixture {
public:
    // The editor on a fake wave system of its own.
    CEditorFixture() : CEditorFixture(nullptr) {}
    // The editor on the given wave system, which outlives the fixture.
    explicit CEditorFixture(CWaveSystem& system) : CEditorFixture(&system) {}

private:
    explicit CEditorFixture(CWaveSystem* pSystem)
        : m_profile(m_dir.File("config/mirelo.ini")), m_snapshots(m_dir.File("state")),
          m_host(&m_window),
          m_app(m_window, m_window, *m_window.GetViewWindow(), m_window.GetMessageBox(), m_host,
                m_profile, m_snapshots, pSystem != nullptr ? *pSystem : m_waves) {
        m_window.GetViewWindow()->SetView(&m_app.GetView());
        m_window.SetCommands(&m_app.GetCommands());
        m_window.SetOnClose([this] { return m_app.CanCloseFrame(); });
        m_window.SetOnDropFiles(
            [this](const std::vector<std::string>& aPaths) { m_app.OnDropFiles(aPaths); });
    }

public:
    bool Start(const std::vector<std::string>& aArgs = {}) {
        int nExit = 0;
        if (!m_app.InitInstance(aArgs, nExit)) {
            m_nExitCode = nExit;
            return false;
        }
        m_window.resize(900, 600);
        m_window.activateWindow();
        bool bShown = QTest::qWaitForWindowExposed(&m_window);
        (void)QTest::qWaitForWindowActive(&m_window);
        Idle();
        return bShown;
    }

    // After a modal window the main window takes the keyboard again.
    void Activate() {
        m_window.activateWindow();
        (void)QTest::qWaitForWindowActive(&m_window);
    }

    // Lets the window process what is pending and run the update handlers.
    void Idle() {
        QCoreApplication::processEvents();
        m_window.UpdateCommandUI();
    }

    std::string MakeWav(const std::string& strName, std::uint16_t nChannels, std::uint32_t dwRate,
                        std::uint16_t wBits, const Bytes& data) {
        std::string strPath = m_dir.File(strName);
        WriteFile(strPath, PcmWave(nChannels, dwRate, wBits, data));
        return strPath;
    }

    std::string Field(int nID) { return m_window.GetFieldText(nID); }
    std::string Pane(int nID) { return m_window.GetPane(nID)->text().toStdString(); }
    QWidget* Client() { return m_window.GetViewWindow()->GetClientWidget(); }
    // The view's scroll bar, as the user reaches it.
    QScrollBar* ScrollBar() { return m_window.GetViewWindow()->findChild<QScrollBar*>(); }
    bool Enabled(int nID) {
        Idle();
        QAction* pAction = m_window.GetAction(nID);
        return pAction != nullptr && pAction->isEnabled();
    }

    CTempDir m_dir;
    CIniProfile m_profile;
    CSnapshotDir m_snapshots;
    CQtMainWindow m_window;
    CQtDialogHost m_host;
    CFakeWaveSystem m_waves;
    CMireloApp m_app;
    int m_nExitCode = -1;
};

} // namespace mirelo::test
