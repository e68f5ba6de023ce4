// The window menu's handlers: to the tray and back, stay on top, hints, the tray's run control
// and the About message.
#include <QApplication>
#include <QSystemTrayIcon>
#include <QWindow>

#include "app/Main.h"
#include "platform/MainThread.h"
#include "platform/MessageService.h"

namespace rova {

void TForm1::BindWindowMenu() {
    connect(PopMinToTray, &QAction::triggered, this, Guarded(PopMinToTray, [this] { PopMinToTrayClick(); }));
    connect(StayonTop1, &QAction::triggered, this, Guarded(StayonTop1, [this] { StayonTop1Click(); }));
    connect(NoHintShow, &QAction::triggered, this, Guarded(NoHintShow, [this] { NoHintShowClick(); }));
    connect(xBtnTrayRecord, &QAction::triggered, this,
            Guarded(xBtnTrayRecord, [this] { xBtnTrayRecordClick(); }));
    connect(xBtnTrayStop, &QAction::triggered, this, Guarded(xBtnTrayStop, [this] { xBtnTrayStopClick(); }));
    connect(xBtnTrayPause, &QAction::triggered, this,
            Guarded(xBtnTrayPause, [this] { xBtnTrayPauseClick(); }));
    connect(About1, &QAction::triggered, this, Guarded(About1, [this] { About1Click(); }));
    // A click on the icon brings the window back, as tray icons do on Linux desktops; the menu
    // stays on the right button.
    connect(TrayPeak->Icon(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (TrayPeak->Visible() &&
                    (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick))
                    PopMinToTray->trigger();
            });
    // A panel that ends must not take the hidden window with it.
    TrayPeak->SetOnTrayLost([this] { PopMinToTray->trigger(); });
}

void TForm1::PopMinToTrayClick() {
    if (!TrayPeak->Visible() && !TrayPeak->TrayAvailable()) {
        // Nowhere to put the icon: an ordinary minimised window can still be found again.
        PopMinToTray->setChecked(false);
        if (!NoTrayNoticeShown) {
            NoTrayNoticeShown = true;
            ShowMessage(MessageKind::Information,
                        QStringLiteral("Ihre Arbeitsoberfläche hat keinen Infobereich (System-Tray).\r\n"
                                       "Rova Recorder wird deshalb nur minimiert."));
        }
        showMinimized();
        return;
    }
    TrayPeak->SetEnabled(!TrayPeak->Enabled());
    TrayPeak->SetHideTaskButton(!TrayPeak->HideTaskButton());
    TrayPeak->SetVisible(!TrayPeak->Visible());
    if (!cbRecordTest->isChecked() && StopWatch->State() == ssGestopt)
        xBtnTrayRecord->setEnabled(!xBtnTrayRecord->isEnabled());
    if (TrayPeak->Visible()) {
        TrayPeak->SetHint(QStringLiteral("Rova Recorder:\r\nMenü rechte Maustaste."));
        hide();
        PopMinToTray->setText(QStringLiteral("Wiederherstellen"));
    } else {
        showNormal();
        raise();
        activateWindow();
        PopMinToTray->setText(QStringLiteral("Ins Tray minimieren"));
    }
}

void TForm1::StayonTop1Click() {
    // Only the native window's flags change: setWindowFlags would recreate it, which hides it and
    // may move it. The window manager just restacks.
    const Qt::WindowFlags flags = StayonTop1->isChecked() ? windowFlags() | Qt::WindowStaysOnTopHint
                                                          : windowFlags() & ~Qt::WindowStaysOnTopHint;
    overrideWindowFlags(flags);
    if (QWindow* window = windowHandle()) window->setFlags(flags);
}

void TForm1::NoHintShowClick() {
    HintDisplay->ShowHints = !HintDisplay->ShowHints;
}

void TForm1::xBtnTrayRecordClick() {
    if (cbRecordTest->isChecked()) {
        // Unchecking makes the test's own handler stop it.
        cbRecordTest->setChecked(false);
        PumpUntilNotified([this] { return !ActiveOutput || ActiveOutput->Status() == ssIdle; });
        QCoreApplication::processEvents();
    }
    btnStartRecordClick();
}

void TForm1::xBtnTrayStopClick() {
    btnStopRecordClick();
}

void TForm1::xBtnTrayPauseClick() {
    btnPauseRecordClick();
}

void TForm1::About1Click() {
    ShowMessage(MessageKind::Custom,
                QStringLiteral("Rova Recorder 2.1\r\n"
                               "Aufnahmen von der Soundkarte als MP3, Ogg Vorbis oder WAV,\r\n"
                               "Audio-CDs rippen mit Titeln aus FreeDB.\r\n\r\n"
                               "https://rova-recorder.de"));
}

}  // namespace rova
