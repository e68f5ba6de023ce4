#include "app/ProgramEntry.h"

#include <QApplication>
#include <QScreen>

#include "app/Main.h"
#include "app/MessageBoxService.h"
#include "app/ModalUnit.h"
#include "app/SoundCardChecks.h"
#include "app/unitSplashScreen.h"
#include "platform/SingleInstance.h"

namespace rova {

namespace {

// The splash goes away however the window's construction ends.
class SplashCloser {
public:
    explicit SplashCloser(TfrmSplashScreen* splash) : FSplash(splash) {}
    ~SplashCloser() {
        FSplash->CloseAllowed = true;
        FSplash->close();
        delete FSplash;
    }
    SplashCloser(const SplashCloser&) = delete;
    SplashCloser& operator=(const SplashCloser&) = delete;

private:
    TfrmSplashScreen* FSplash;
};

// The desktop's message boxes for as long as the application object lives.
class MessageBoxesInstalled {
public:
    MessageBoxesInstalled() { SetMessageService(&FService); }
    ~MessageBoxesInstalled() { SetMessageService(nullptr); }
    MessageBoxesInstalled(const MessageBoxesInstalled&) = delete;
    MessageBoxesInstalled& operator=(const MessageBoxesInstalled&) = delete;

private:
    MessageBoxService FService;
};

}  // namespace

int RunProgram(int argc, char** argv) {
    // A second start ends here, before anything is shown.
    SingleInstance instance("RovaRecorder");
    if (!instance.IsFirst()) return 0;

    QApplication application(argc, argv);
    const MessageBoxesInstalled messageBoxes;

    auto* splash = new TfrmSplashScreen;
    if (const QString problem = SoundCardProblem(CurrentSoundDeviceCounts()); !problem.isEmpty()) {
        ShowMessage(MessageKind::Error, problem);
        delete splash;
        return 1;
    }

    TForm1* form = nullptr;
    try {
        SplashCloser closeSplash(splash);
        splash->show();
        splash->repaint();
        QApplication::processEvents();
        QApplication::setApplicationDisplayName(QStringLiteral("Rova Recorder 2.1"));
        form = new TForm1;
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->FormCreate(application.arguments().mid(1));
        form->Form2 = new TForm2(form);
    } catch (const std::exception& error) {
        // Without its window the program cannot go on: say why, then end.
        delete form;
        ShowMessage(MessageKind::Error, QString::fromUtf8(error.what()));
        return 1;
    }
    if (QScreen* screen = form->screen()) form->move(screen->availableGeometry().center() - form->rect().center());
    form->show();
    return QApplication::exec();
}

}  // namespace rova
