#pragma once
// A second start asks the running program to bring its window forward, over a local socket
// beside the single-instance lock (in $XDG_RUNTIME_DIR), readable by this user alone. Main thread
// only.
#include <QWidget>

namespace rova {

// Where the running program listens.
QString ShowRequestSocketPath();

// Sends the request; false when no program listens.
bool AskRunningInstanceToShow();

// Listens for requests and brings `window` forward (out of the tray, un-minimised, raised).
class ShowRequestListener : public QObject {
public:
    explicit ShowRequestListener(QWidget* window);
    ~ShowRequestListener() override;

private:
    void AcceptRequests();
    void BringForward();

    QWidget* FWindow;
    int FSocket = -1;
};

}  // namespace rova
