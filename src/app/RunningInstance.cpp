#include "app/RunningInstance.h"

#include <QLocalSocket>

#include "platform/SingleInstance.h"

namespace rova {

namespace {
constexpr int kConnectMs = 2000;
const QByteArray kShowRequest = "show\n";
}  // namespace

QString ShowRequestSocketPath() {
    QString path = QString::fromStdString(SingleInstance::LockFilePath("RovaRecorder"));
    path.chop(QStringLiteral(".lock").size());
    return path + QStringLiteral(".socket");
}

bool AskRunningInstanceToShow() {
    QLocalSocket socket;
    socket.connectToServer(ShowRequestSocketPath());
    if (!socket.waitForConnected(kConnectMs)) return false;
    socket.write(kShowRequest);
    const bool sent = socket.waitForBytesWritten(kConnectMs);
    socket.disconnectFromServer();
    return sent;
}

ShowRequestListener::ShowRequestListener(QWidget* window) : QObject(window), FWindow(window) {
    // Only the lock holder gets here, so a socket file left by an ended program is stale.
    QLocalServer::removeServer(ShowRequestSocketPath());
    FServer.setSocketOptions(QLocalServer::UserAccessOption);
    FServer.listen(ShowRequestSocketPath());
    connect(&FServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = FServer.nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            const auto read = [this, client] {
                if (client->readAll().contains(kShowRequest)) BringForward();
            };
            connect(client, &QLocalSocket::readyRead, this, read);
            if (client->bytesAvailable() > 0) read();
        }
    });
}

void ShowRequestListener::BringForward() {
    FWindow->showNormal();
    FWindow->raise();
    FWindow->activateWindow();
}

}  // namespace rova
