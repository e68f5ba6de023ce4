#include "app/ProgramEntry.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <memory>
#include <thread>

#include "app/Accessibility.h"
#include "app/Main.h"
#include "app/MessageBoxService.h"
#include "app/ModalUnit.h"
#include "app/RunningInstance.h"
#include "app/SessionEnd.h"
#include "app/SoundCardChecks.h"
#include "app/unitSplashScreen.h"
#include "platform/SingleInstance.h"
#include "platform/WaveIn.h"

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

// Qt's own German texts for the standard dialogs (buttons of message boxes, the folder dialog).
void LoadGermanTranslations(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

}  // namespace

TForm2* CreateForm2(TForm1* form) {
    form->Form2 = new TForm2(form);
    QObject::connect(form->Form2, &TForm2::cancelRequested, form, [form] { form->btnStopRipClick(); });
    form->ConnectFreeDbDialog();
    form->Form2->lbFreeDbAlbum->setAccessibleName(QStringLiteral("Gefundene Alben"));
    NameForScreenReaders(form->Form2);
    return form->Form2;
}

int RunProgram(int argc, char** argv) {
    // A second start ends here, before any window: it only asks the running one to come forward.
    SingleInstance instance("RovaRecorder");
    if (!instance.IsFirst()) {
        AskRunningInstanceToShow();
        return 0;
    }

    // The start asks for the capture devices several times (the check below, the window's source
    // and its list); listing them opens every candidate, so once is enough until the window shows.
    auto startListing = std::make_unique<WaveDeviceListHold>();
    // The listing waits on the sound server: it is made while Qt comes up, and the check below
    // takes it (waiting for it if need be).
    std::jthread earlyListing([] { CountWaveDevices(); });

    QApplication application(argc, argv);
    // Ties the window to its menu entry and icon (the application id on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral(ROVA_APP_ID));
    // The installed icon in all its sizes, for desktops that take it from the window (X11).
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ROVA_APP_ID)));
    PrepareAccessibility();
    LoadGermanTranslations(application);
    const MessageBoxesInstalled messageBoxes;

    auto* splash = new TfrmSplashScreen;
    const SoundDeviceCounts soundDevices = CurrentSoundDeviceCounts();
    earlyListing.join();
    if (const QString problem = SoundCardProblem(soundDevices); !problem.isEmpty()) {
        ShowMessage(MessageKind::Error, problem);
        delete splash;
        return 1;
    }

    TForm1* form = nullptr;
    try {
        SplashCloser closeSplash(splash);
        NameForScreenReaders(splash);
        splash->show();
        splash->repaint();
        QApplication::processEvents();
        // No application display name: Qt would append it to the caption, which names the program already.
        form = new TForm1;
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->FormCreate(application.arguments().mid(1));
        if (form->ApplicationEnding) {
            delete form;
            return 1;
        }
        CreateForm2(form);
    } catch (const std::exception& error) {
        // Without its window the program cannot go on: say why, then end.
        delete form;
        ShowMessage(MessageKind::Error, QString::fromUtf8(error.what()));
        return 1;
    }
    startListing.reset();
    if (QScreen* screen = form->screen()) form->move(screen->availableGeometry().center() - form->rect().center());
    new ShowRequestListener(form);
    new CloseOnSessionEnd(form);
    form->show();
    return QApplication::exec();
}

}  // namespace rova
