#include "app/RunningInstance.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/SingleInstance.h"

namespace rova {

namespace {

constexpr int kConnectSeconds = 2;
const QByteArray kShowRequest = "show\n";

std::optional<sockaddr_un> SocketAddress() {
    const QByteArray path = QFile::encodeName(ShowRequestSocketPath());
    sockaddr_un address{};
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    return address;
}

// One connection of a second start: read until the request is in or the other end closes.
class RequestReader : public QObject {
public:
    RequestReader(int connection, QObject* parent, std::function<void()> onShow)
        : QObject(parent), FConnection(connection), FOnShow(std::move(onShow)) {
        auto* notifier = new QSocketNotifier(connection, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
            char chunk[64];
            const ssize_t got = read(FConnection, chunk, sizeof chunk);
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
            if (got > 0) FReceived.append(chunk, got);
            const bool asked = FReceived.contains(kShowRequest);
            if (got > 0 && !asked && FReceived.size() < 1024) return;
            notifier->setEnabled(false);
            if (asked) FOnShow();
            deleteLater();
        });
    }
    ~RequestReader() override { close(FConnection); }

private:
    int FConnection;
    std::function<void()> FOnShow;
    QByteArray FReceived;
};

}  // namespace

QString ShowRequestSocketPath() {
    QString path = QString::fromStdString(SingleInstance::LockFilePath("RovaRecorder"));
    path.chop(QStringLiteral(".lock").size());
    return path + QStringLiteral(".socket");
}

bool AskRunningInstanceToShow() {
    const std::optional<sockaddr_un> address = SocketAddress();
    if (!address) return false;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return false;
    // A program that hangs with its queue full holds this start no longer than this.
    const timeval limit{kConnectSeconds, 0};
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const bool sent = connect(socket, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0 &&
                      send(socket, kShowRequest.constData(), static_cast<size_t>(kShowRequest.size()), MSG_NOSIGNAL) ==
                          kShowRequest.size();
    close(socket);
    return sent;
}

ShowRequestListener::ShowRequestListener(QWidget* window) : QObject(window), FWindow(window) {
    const std::optional<sockaddr_un> address = SocketAddress();
    if (!address) return;
    // Only the lock holder gets here, so a socket file left by an ended program is stale.
    unlink(address->sun_path);
    FSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (FSocket < 0) return;
    if (bind(FSocket, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        chmod(address->sun_path, S_IRUSR | S_IWUSR) != 0 || listen(FSocket, 8) != 0) {
        close(FSocket);
        FSocket = -1;
        return;
    }
    auto* notifier = new QSocketNotifier(FSocket, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { AcceptRequests(); });
}

ShowRequestListener::~ShowRequestListener() {
    if (FSocket < 0) return;
    close(FSocket);
    unlink(QFile::encodeName(ShowRequestSocketPath()).constData());
}

void ShowRequestListener::AcceptRequests() {
    while (true) {
        const int connection = accept4(FSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0) return;
        new RequestReader(connection, this, [this] { BringForward(); });
    }
}

void ShowRequestListener::BringForward() {
    FWindow->showNormal();
    FWindow->raise();
    FWindow->activateWindow();
}

}  // namespace rova
