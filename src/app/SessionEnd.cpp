#include "app/SessionEnd.h"

#include <QGuiApplication>
#include <QWidget>

namespace rova {

CloseOnSessionEnd::CloseOnSessionEnd(QWidget* window)
    : QObject(window), FWindow(window), FSignals({SIGTERM, SIGHUP, SIGINT}, [this] { FWindow->close(); }) {
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] { FWindow->close(); });
}

}  // namespace rova
