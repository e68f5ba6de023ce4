#pragma once
// The end of the session (SIGTERM, SIGHUP, SIGINT, the session manager's request) closes the
// window the normal way, so a recording in progress is finished before the program ends.
#include <QObject>

#include "platform/SignalWatch.h"

class QWidget;

namespace rova {

class CloseOnSessionEnd : public QObject {
public:
    // The signals' previous handlers are back when it is destroyed.
    explicit CloseOnSessionEnd(QWidget* window);

private:
    QWidget* FWindow;
    SignalWatch FSignals;
};

}  // namespace rova
