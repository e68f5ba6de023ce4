#pragma once
// The end of the session (SIGTERM, SIGHUP, SIGINT, the session manager's request) closes the
// window the normal way, so a recording in progress is finished before the program ends.
#include <QObject>

class QSocketNotifier;
class QWidget;

namespace rova {

class CloseOnSessionEnd : public QObject {
public:
    // One at a time; the signals go back to their defaults when it is destroyed.
    explicit CloseOnSessionEnd(QWidget* window);
    ~CloseOnSessionEnd() override;

private:
    QWidget* FWindow;
    QSocketNotifier* FNotifier;
};

}  // namespace rova
