// Sends the main window to the tray of a real X server and shows a level in the icon, for
// scripts/tray-screenshot. Talks on stdout: "ICON x y w h" once the icon sits in the tray,
// "MENU <entries>" when its menu opens; ends when the menu closes again (or after a minute).
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>

#include "app/Main.h"
#include "platform/MainThread.h"
#include "support/ScriptedMessageService.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int level = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100;
    rova::test::ScriptedMessageService messages;
    rova::TForm1 form;
    form.FormCreate({});
    form.show();

    if (!rova::PumpUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000)) {
        std::fprintf(stderr, "no system tray on this display\n");
        return 1;
    }
    form.PopMinToTray->trigger();
    form.TrayPeak->SetPosition(level);
    QSystemTrayIcon* icon = form.TrayPeak->Icon();
    // Until the tray host has taken the icon in, it sits at the screen's corner.
    if (!rova::PumpUntil([icon] { return !icon->geometry().topLeft().isNull(); }, 10000)) {
        std::fprintf(stderr, "the icon never reached the tray\n");
        return 1;
    }
    const QRect at = icon->geometry();
    std::printf("ICON %d %d %d %d\n", at.x(), at.y(), at.width(), at.height());
    std::fflush(stdout);

    QObject::connect(form.PopupMenu1, &QMenu::aboutToShow, [&form] {
        QStringList entries;
        for (QAction* action : form.PopupMenu1->actions())
            if (!action->isSeparator()) entries << action->text() + (action->isEnabled() ? "" : " (aus)");
        std::printf("MENU %s\n", qPrintable(entries.join(QStringLiteral(" | "))));
        std::fflush(stdout);
    });
    QObject::connect(form.PopupMenu1, &QMenu::aboutToHide, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    QTimer::singleShot(60000, &application, &QApplication::quit);
    return application.exec();
}
