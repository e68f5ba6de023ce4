#include "app/SessionEnd.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace rova {

CloseOnSessionEnd::CloseOnSessionEnd(QWidget* window)
    : QObject(window), FWindow(window), FSignals({SIGTERM, SIGHUP, SIGINT}, [this] { End(); }) {
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] { End(); });
}

void CloseOnSessionEnd::End() {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != FWindow) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(0, this, [this] { End(); });
        return;
    }
    FWindow->close();
}

}  // namespace rova
