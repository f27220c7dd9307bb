#include "platform/qt/QtInstanceChannel.h"

#include <QApplication>
#include <QLocalSocket>
#include <QTimer>

#include "platform/OpenRequest.h"

namespace mirelo {

namespace {

constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 2000;
// The running editor answers from its event loop, which a long effect can hold up.
constexpr int kAnswerMs = 10000;
constexpr int kRequestMs = 5000;
constexpr int kModalRetryMs = 200;
constexpr const char* kBufferProperty = "mireloRequest";

} // namespace

CQtInstanceChannel::CQtInstanceChannel(std::string strSocketPath, QWidget* pWindow)
    : m_strSocketPath(std::move(strSocketPath)), m_pWindow(pWindow) {
    connect(&m_server, &QLocalServer::newConnection, this, [this] { OnNewConnection(); });
}

bool CQtInstanceChannel::SendToRunning(const std::vector<std::string>& paths) {
    std::string strRequest;
    if (m_strSocketPath.empty() || !EncodeOpenRequest(paths, strRequest)) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(m_strSocketPath));
    if (!socket.waitForConnected(kConnectMs)) {
        return false;
    }
    socket.write(strRequest.data(), static_cast<qint64>(strRequest.size()));
    if (!socket.waitForBytesWritten(kWriteMs)) {
        return false;
    }
    if (socket.bytesAvailable() < 1 && !socket.waitForReadyRead(kAnswerMs)) {
        return false;
    }
    char cAnswer = 0;
    return socket.read(&cAnswer, 1) == 1 && cAnswer == kOpenRequestAccepted;
}

bool CQtInstanceChannel::Listen(COnOpen onOpen) {
    if (m_strSocketPath.empty()) {
        return false;
    }
    m_onOpen = std::move(onOpen);
    const QString strPath = QString::fromStdString(m_strSocketPath);
    if (m_server.listen(strPath)) {
        return true;
    }
    if (m_server.serverError() != QAbstractSocket::AddressInUseError) {
        return false;
    }
    // The name is taken: by a live editor, which answers, or by a crashed one's stale socket.
    QLocalSocket probe;
    probe.connectToServer(strPath);
    if (probe.waitForConnected(kConnectMs)) {
        probe.abort();
        return false;
    }
    QLocalServer::removeServer(strPath);
    return m_server.listen(strPath);
}

void CQtInstanceChannel::OnNewConnection() {
    while (QLocalSocket* pSocket = m_server.nextPendingConnection()) {
        connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        connect(pSocket, &QLocalSocket::readyRead, this, [this, pSocket] { OnReadable(pSocket); });
        // A client that never completes its request is dropped.
        QTimer::singleShot(kRequestMs, pSocket, [pSocket] { pSocket->abort(); });
        if (pSocket->bytesAvailable() > 0) {
            OnReadable(pSocket);
        }
    }
}

void CQtInstanceChannel::OnReadable(QLocalSocket* pSocket) {
    QByteArray bytes = pSocket->property(kBufferProperty).toByteArray();
    bytes += pSocket->read(static_cast<qint64>(kMaxOpenRequestBody + 16) - bytes.size() + 1);
    pSocket->setProperty(kBufferProperty, bytes);
    std::vector<std::string> paths;
    switch (DecodeOpenRequest(bytes.toStdString(), paths)) {
    case EOpenRequestState::Incomplete:
        return;
    case EOpenRequestState::Malformed:
        pSocket->abort();
        return;
    case EOpenRequestState::Complete:
        break;
    }
    pSocket->write(&kOpenRequestAccepted, 1);
    pSocket->disconnectFromServer();
    m_pending.push_back(std::move(paths));
    QTimer::singleShot(0, this, [this] { Deliver(); });
}

void CQtInstanceChannel::Deliver() {
    if (m_bDelivering || m_pending.empty()) {
        return;
    }
    BringToFront();
    // A file opened under the user's open dialog would change the document behind it.
    if (QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(kModalRetryMs, this, [this] { Deliver(); });
        return;
    }
    m_bDelivering = true;
    while (!m_pending.empty()) {
        std::vector<std::string> paths = std::move(m_pending.front());
        m_pending.pop_front();
        if (m_onOpen && !paths.empty()) {
            m_onOpen(paths);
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
