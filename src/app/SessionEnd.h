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
    // A dialog standing over the window is answered "cancel" first; the window closes once its
    // loop has returned (the window going while the dialog's loop still runs would take the
    // dialog with it).
    void End();

    QWidget* FWindow;
    SignalWatch FSignals;
};

}  // namespace rova
