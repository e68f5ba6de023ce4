// Sends the main window to the tray of a real X server and records a steady tone from the tray
// menu, so the icon shows a live level; for scripts/tray-screenshot. Talks on stdout:
// "ICON x y w h level" once the icon sits in the tray and shows the level, "MENU <entries>" when
// its menu opens; ends when the menu closes again (or after a minute).
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

#include "app/Main.h"
#include "platform/AppFiles.h"
#include "platform/MainThread.h"
#include "support/AlsaFixture.h"
#include "support/ScriptedMessageService.h"
#include "support/TestTools.h"

namespace {

// A minute of a 440 Hz sine, 44.1 kHz 16-bit stereo, at `scale` of full scale on both sides.
std::string Tone(double scale) {
    constexpr int kRate = 44100;
    std::string bytes(static_cast<size_t>(kRate) * 60 * 4, '\0');
    for (size_t frame = 0; frame < bytes.size() / 4; ++frame) {
        const auto sample = static_cast<uint16_t>(static_cast<int16_t>(
            std::lround(scale * 32767 * std::sin(2 * std::numbers::pi * 440.0 * frame / kRate))));
        for (size_t side = 0; side < 2; ++side) {
            bytes[frame * 4 + side * 2] = static_cast<char>(sample & 0xff);
            bytes[frame * 4 + side * 2 + 1] = static_cast<char>(sample >> 8);
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const double scale = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 0.7;
    rova::test::TempDir folder;
    rova::test::WriteFileBytes(folder.File("tone.raw"), Tone(scale));
    const rova::test::AlsaFixture alsa({{"rova_tray_tone", "Rova Testton", folder.File("tone.raw")}});
    // Settings and the rip library's file stay with this run, not beside the program.
    rova::SetAppFileFolderOverride(folder.Path());
    rova::test::ScriptedMessageService messages;
    rova::TForm1 form;
    form.FormCreate({});
    form.txtSaveFile->setText(QString::fromStdString(folder.Path() + "/"));
    form.rgFormat->SetItemIndex(2);
    form.show();

    if (!rova::PumpUntilNotified([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000)) {
        std::fprintf(stderr, "no system tray on this display\n");
        return 1;
    }
    form.PopMinToTray->trigger();
    form.xBtnTrayRecord->trigger();
    QSystemTrayIcon* icon = form.TrayPeak->Icon();
    // Until the tray host has taken the icon in, it sits at the screen's corner.
    if (!rova::PumpUntilNotified(
            [&] { return !icon->geometry().topLeft().isNull() && form.TrayPeak->Position() > 0; }, 10000)) {
        std::fprintf(stderr, "the icon never reached the tray or showed no level\n");
        for (const auto& shown : messages.Shown()) std::fprintf(stderr, "%s\n", qPrintable(shown.text));
        return 1;
    }
    const QRect at = icon->geometry();
    std::printf("ICON %d %d %d %d %d\n", at.x(), at.y(), at.width(), at.height(), form.TrayPeak->Position());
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
    application.exec();
    form.btnStopRecordClick();
    rova::PumpUntilNotified([&] { return form.WaveOut1->Status() == rova::ssIdle; }, 10000);
    return 0;
}
