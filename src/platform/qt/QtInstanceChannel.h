// The instance channel on a local socket at a path in the user's private runtime folder, with
// its lock file beside it (the socket's path and ".lock").
//
// Requests are read and answered on the listener's own thread (platform/InstanceListener.h);
// this side hands the queued ones over on the window's thread, one at a time, when no modal
// window is open, after the main window has come to the front.
#pragma once

#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/InstanceChannel.h"
#include "platform/InstanceListener.h"
#include "platform/InstanceLock.h"

namespace mirelo {

class CQtInstanceChannel : public QObject, public CInstanceChannel {
public:
    // strSocketPath: empty when there is no private runtime folder (the channel then neither
    // sends nor listens). pWindow: the window brought to the front for each request.
    CQtInstanceChannel(std::string strSocketPath, QWidget* pWindow);
    ~CQtInstanceChannel() override;

    EHandOver SendToRunning(const std::vector<std::string>& aPaths) override;
    bool Listen(COnOpen onOpen) override;

private:
    void Deliver();
    void BringToFront();

    std::string m_strSocketPath;
    QPointer<QWidget> m_pWindow;
    COnOpen m_onOpen;
    QTimer m_modalRetry;
    bool m_bDelivering = false;
    CInstanceLock m_lock;
    // Last: its thread, which posts to this object, ends first.
    CInstanceListener m_listener;
};

} // namespace mirelo
