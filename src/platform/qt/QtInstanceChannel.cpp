#include "platform/qt/QtInstanceChannel.h"

#include <QApplication>

#include "platform/InstanceHandOver.h"
#include "platform/OpenRequest.h"

namespace mirelo {

namespace {

// A start that finds another start deciding waits this long for it to become the editor
// (which takes opening that start's files) before it says the editor is busy.
constexpr int kDecisionWaitMs = 30000;
constexpr int kModalRetryMs = 200;

} // namespace

CQtInstanceChannel::CQtInstanceChannel(std::string strSocketPath, QWidget* pWindow)
    : m_strSocketPath(std::move(strSocketPath)), m_pWindow(pWindow),
      m_lock(m_strSocketPath.empty() ? std::string() : m_strSocketPath + ".lock"),
      m_listener(m_strSocketPath) {
    m_modalRetry.setSingleShot(true);
    m_modalRetry.setInterval(kModalRetryMs);
    connect(&m_modalRetry, &QTimer::timeout, this, [this] { Deliver(); });
}

CQtInstanceChannel::~CQtInstanceChannel() {
    m_listener.Stop();
    // A start deciding meanwhile replaces the name itself.
    if (m_lock.Acquire(0) == CInstanceLock::EAcquire::Held) {
        m_listener.RemoveSocket();
    }
}

EHandOver CQtInstanceChannel::SendToRunning(const std::vector<std::string>& aPaths) {
    std::string strRequest;
    if (m_strSocketPath.empty() || !EncodeOpenRequest(aPaths, strRequest)) {
        return EHandOver::NoEditor;
    }
    EHandOver eResult = HandOverRequest(m_strSocketPath, strRequest);
    if (eResult != EHandOver::NoEditor) {
        return eResult;
    }
    // Another start may be becoming the editor this moment: ask again once it has decided.
    switch (m_lock.Acquire(kDecisionWaitMs)) {
    case CInstanceLock::EAcquire::Held:
        break;
    case CInstanceLock::EAcquire::TakenByOther:
        return EHandOver::Busy;
    case CInstanceLock::EAcquire::Unusable:
        return EHandOver::NoEditor;
    }
    eResult = HandOverRequest(m_strSocketPath, strRequest);
    if (eResult != EHandOver::NoEditor) {
        m_lock.Release();
    }
    // NoEditor: the lock stays held until this start listens.
    return eResult;
}

bool CQtInstanceChannel::Listen(COnOpen onOpen) {
    if (m_strSocketPath.empty()) {
        return false;
    }
    // A start already deciding becomes the editor itself: this one leaves listening to it.
    if (m_lock.Acquire(0) == CInstanceLock::EAcquire::TakenByOther) {
        return false;
    }
    m_onOpen = std::move(onOpen);
    bool bListening = m_listener.Start([this] {
        QMetaObject::invokeMethod(
            this, [this] { Deliver(); }, Qt::QueuedConnection);
    });
    m_lock.Release();
    return bListening;
}

void CQtInstanceChannel::Deliver() {
    if (m_bDelivering) {
        return;
    }
    BringToFront();
    // A file opened under the user's open dialog would change the document behind it.
    if (QApplication::activeModalWidget() != nullptr) {
        m_modalRetry.start();
        return;
    }
    m_bDelivering = true;
    std::vector<std::string> aPaths;
    while (m_listener.TakeRequest(aPaths)) {
        if (m_onOpen && !aPaths.empty()) {
            m_onOpen(aPaths);
        }
        BringToFront();
    }
    m_bDelivering = false;
}

void CQtInstanceChannel::BringToFront() {
    if (m_pWindow == nullptr) {
        return;
    }
    m_pWindow->setWindowState(m_pWindow->windowState() & ~Qt::WindowMinimized);
    m_pWindow->show();
    m_pWindow->raise();
    m_pWindow->activateWindow();
}

} // namespace mirelo
