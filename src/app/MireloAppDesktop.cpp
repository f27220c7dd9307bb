// CMireloApp's part that meets the desktop: the command-line forms /Unregister and /dde,
// handing files to the editor already running, and receiving the files of later starts.
#include <cstdio>
#include <unistd.h>

#include "app/CommandLineInfo.h"
#include "app/MireloApp.h"
#include "platform/AppShell.h"
#include "platform/DesktopRegistry.h"
#include "platform/InstanceChannel.h"
#include "res/Strings.h"

namespace mirelo {

namespace {

// "/name" or "-name", without regard to letter case.
bool IsForm(const std::string& strArg, const char* pszName) {
    if (strArg.size() < 2 || (strArg[0] != '/' && strArg[0] != '-')) {
        return false;
    }
    std::string strFlag;
    for (char c : strArg.substr(1)) {
        strFlag += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return strFlag == pszName;
}

bool IsAnyForm(const std::string& strArg) {
    return IsForm(strArg, "p") || IsForm(strArg, "pt") || IsForm(strArg, "dde") ||
           IsForm(strArg, "unregister");
}

// True when the running editor settled the start: it took the request (exit 0), or it runs
// but took nothing (exit 1; a second editor would open the same files again).
bool SettledByRunning(EHandOver eHandOver, int& nExitCode) {
    switch (eHandOver) {
    case EHandOver::Taken:
        nExitCode = 0;
        return true;
    case EHandOver::Busy:
        std::fputs(GetEditorBusyText().c_str(), stderr);
        nExitCode = 1;
        return true;
    case EHandOver::NoEditor:
        break;
    }
    return false;
}

} // namespace

std::string CMireloApp::AbsolutePath(const std::string& strPath) {
    if (!strPath.empty() && strPath[0] == '/') {
        return strPath;
    }
    char szDir[4096];
    if (getcwd(szDir, sizeof(szDir)) == nullptr) {
        return {};
    }
    return std::string(szDir) + "/" + strPath;
}

void CMireloApp::SetDesktopServices(CInstanceChannel* pChannel, CDesktopRegistry* pRegistry) {
    m_pChannel = pChannel;
    m_pRegistry = pRegistry;
}

bool CMireloApp::ProcessDesktopCommandLine(const std::vector<std::string>& aArgs, int& nExitCode,
                                           bool& bRun) {
    bRun = false;
    if (!aArgs.empty() && IsForm(aArgs[0], "unregister") && aArgs.size() != 1) {
        std::fprintf(stderr, "usage: mirelo /Unregister\n");
        nExitCode = 2;
        return true;
    }
    if (aArgs.size() == 1 && IsForm(aArgs[0], "unregister")) {
        bool bAll = m_pRegistry == nullptr || m_pRegistry->Unregister();
        m_messageBox.Show(LoadString(bAll ? AFX_IDP_UNREG_DONE : AFX_IDP_UNREG_FAILURE),
                          CMessageBox::EIcon::None);
        nExitCode = bAll ? 0 : 1;
        return true;
    }
    if (!aArgs.empty() && IsForm(aArgs[0], "dde")) {
        if (aArgs.size() != 1) {
            std::fprintf(stderr, "usage: mirelo /dde\n");
            nExitCode = 2;
            return true;
        }
        // An editor already receives the desktop's files: that one comes to the front.
        if (m_pChannel != nullptr && SettledByRunning(m_pChannel->SendToRunning({}), nExitCode)) {
            return true;
        }
        bRun = InitInstance({}, nExitCode);
        return true;
    }
    if (m_pChannel == nullptr || aArgs.empty()) {
        return false;
    }
    std::vector<std::string> aPaths;
    for (const std::string& strArg : aArgs) {
        // The running editor may have another working folder.
        std::string strPath = AbsolutePath(strArg);
        if (IsAnyForm(strArg) || strPath.empty()) {
            return false;
        }
        aPaths.push_back(strPath);
    }
    return SettledByRunning(m_pChannel->SendToRunning(aPaths), nExitCode);
}

void CMireloApp::StartDesktopServices() {
    if (m_pChannel != nullptr) {
        m_pChannel->Listen(
            [this](const std::vector<std::string>& aPaths) { OnOpenRequest(aPaths); });
    }
    // The desktop entry (and the desktop's database refreshed after it) is nothing the first
    // screen needs.
    if (m_pRegistry != nullptr) {
        m_shell.AfterFirstPaint([this] { m_pRegistry->RegisterDocumentType(); });
    }
}

void CMireloApp::OnOpenRequest(const std::vector<std::string>& aPaths) {
    // A start that handed its files over would have made the offer itself.
    OfferRecovery();
    OnDropFiles(aPaths);
}

} // namespace mirelo
