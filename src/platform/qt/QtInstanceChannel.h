// The instance channel on a local socket (QLocalServer) at a path in the user's private
// runtime folder.
//
// The receiving side reads each connection's bytes up to the request limit, answers a complete
// request with one acceptance byte and closes; a malformed request, or one not complete within
// a few seconds, is dropped without an answer. Accepted requests are queued and handed over
// one at a time when no modal window is open, after the main window has come to the front.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/InstanceChannel.h"

class QLocalSocket;

namespace mirelo {

class CQtInstanceChannel : public QObject, public CInstanceChannel {
public:
    // strSocketPath: empty when there is no private runtime folder (the channel then neither
    // sends nor listens). pWindow: the window brought to the front for each request.
    CQtInstanceChannel(std::string strSocketPath, QWidget* pWindow);

    bool SendToRunning(const std::vector<std::string>& paths) override;
    bool Listen(COnOpen onOpen) override;

private:
    void OnNewConnection();
    void OnReadable(QLocalSocket* pSocket);
    void Deliver();
    void BringToFront();

    std::string m_strSocketPath;
    QPointer<QWidget> m_pWindow;
    QLocalServer m_server;
    COnOpen m_onOpen;
    std::deque<std::vector<std::string>> m_pending;
    bool m_bDelivering = false;
};

} // namespace mirelo
