#include "platform/qt/QtDesktopStart.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <X11/Xlib.h>

#include "platform/RuntimeDir.h"

namespace mirelo {

namespace {

std::string Env(const char* pszName) {
    const char* psz = std::getenv(pszName);
    return psz != nullptr ? psz : "";
}

constexpr int kOpenTries = 3;
constexpr std::chrono::milliseconds kOpenRetryPause{20};

// The check's own connection, open until Qt has made its own.
Display* g_pCheckDisplay = nullptr;

bool CanOpenX() {
    if (Env("DISPLAY").empty()) {
        return false;
    }
    // A server that resets itself as its last client leaves closes a connection that arrives
    // at that moment; one made a little later waits for the reset and is served.
    for (int nTry = 0; g_pCheckDisplay == nullptr && nTry < kOpenTries; ++nTry) {
        if (nTry > 0) {
            std::this_thread::sleep_for(kOpenRetryPause);
        }
        g_pCheckDisplay = XOpenDisplay(nullptr);
    }
    return g_pCheckDisplay != nullptr;
}

bool CanReachPlatform(const std::string& strPlatform) {
    std::string strName = strPlatform.substr(0, strPlatform.find(':'));
    if (strName.empty()) {
        // Qt's own choice: Wayland in a Wayland session, else X.
        return !Env("WAYLAND_DISPLAY").empty() || CanOpenX();
    }
    if (strName == "xcb") {
        return CanOpenX();
    }
    if (strName.rfind("wayland", 0) == 0) {
        return !Env("WAYLAND_DISPLAY").empty();
    }
    // offscreen, minimal, vnc, eglfs, linuxfb: no display server to reach.
    return true;
}

} // namespace

bool CanReachDisplay(int argc, char** argv) {
    std::string strPlatforms = Env("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0) {
            strPlatforms = argv[i + 1];
        }
    }
    // A list separated by ';' is tried in turn.
    std::size_t iStart = 0;
    while (true) {
        std::size_t iEnd = strPlatforms.find(';', iStart);
        if (CanReachPlatform(strPlatforms.substr(iStart, iEnd - iStart))) {
            return true;
        }
        if (iEnd == std::string::npos) {
            return false;
        }
        iStart = iEnd + 1;
    }
}

void ReleaseDisplayCheck() {
    if (g_pCheckDisplay != nullptr) {
        XCloseDisplay(g_pCheckDisplay);
        g_pCheckDisplay = nullptr;
    }
}

void ProvideRuntimeDir() {
    if (!Env("XDG_RUNTIME_DIR").empty()) {
        return;
    }
    std::string strDir = FallbackRuntimeDir();
    if (!strDir.empty()) {
        setenv("XDG_RUNTIME_DIR", strDir.c_str(), 1);
    }
}

bool HasUserToAnswer() {
    const QString strName = QGuiApplication::platformName();
    return strName != "offscreen" && strName != "minimal";
}

bool InstallQtTranslation() {
    auto* pTranslator = new QTranslator(QCoreApplication::instance());
    if (!pTranslator->load(QStringLiteral("qtbase_ja"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete pTranslator;
        return false;
    }
    return QCoreApplication::installTranslator(pTranslator);
}

} // namespace mirelo
