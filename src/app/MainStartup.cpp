// Start-up of the window once it exists, and the orderly shutdown when it closes.
#include <QCloseEvent>
#include <QCoreApplication>
#include <algorithm>
#include <filesystem>

#include "app/Main.h"
#include "bass/GuardedStep.h"
#include "bass/bass_funktions.h"
#include "platform/AppFiles.h"
#include "platform/SystemMixer.h"

namespace rova {

namespace {
// Shown in the file label until the first recording names its file.
const char* const MakerWebAddress = "https://rova-recorder.de";
}  // namespace

void TForm1::FormCreate(const QStringList& parameters) {
    SetApplicationErrorHandler(
        [this](const ErrorSender& sender, const std::exception& error) { FehlerFang(sender, error); });
    if (bass::LoadBassLibraries(BassFolder, 0, false, false) == 0)
        ShowMessage(MessageKind::Error,
                    QStringLiteral("Wichtige Programmdateien konnten nicht geladen werden!\r\n"
                                   "Sie müssen mindestens über Hauptbenutzer- Rechte auf Ihrem\r\n"
                                   "System verfügen!"));
    bass::GuardedStep("Error: ListeAufnahmeControls", [this] {
        CreateWaveInSource();
        ListeAufnahmeControls();
    });
    // Without any capture device the program ends; the rest would only show more errors.
    if (ApplicationEnding) return;
    bass::GuardedStep("Error: cbRecordSourceChange", [this] { cbRecordSourceChange(); });
    bass::GuardedStep("Error: Einlesen der Sytemlautstärke!", [this] {
        if (const int volume = WaveVolume(); volume >= 0) tbWaveVolume->setValue(volume);
    });
    bass::GuardedStep("Error: ReadRecordVolume", [this] { bass::ReadRecordVolume(BassControls()); });
    lblShowSaveFile->SetCaption(QStringLiteral("Rova Recorder 2.1") + QString(12, QLatin1Char(' ')) +
                                QString::fromLatin1(MakerWebAddress) + QString(25, QLatin1Char(' ')));
    FreeDb->DriveLetter = 'C';
    rgFormatClick();
    HandleCommandLine(parameters);
}

void TForm1::closeEvent(QCloseEvent* event) {
    RunGuarded(this, [this] { FormClose(); });
    event->accept();
}

void TForm1::FormClose() {
    Recorder->WindowClosed();
    const auto busy = [](TACSOutput* sink) {
        return sink->Status() == ssRunning || sink->Status() == ssPaused;
    };
    const auto sinks = FileSinks();
    if (std::any_of(sinks.begin(), sinks.end(), busy) || NULLOut1->Status() == ssRunning) {
        bass::GuardedStep("Error: AppClose -  Stopp alle Streams und Free!", [this] {
            Timer1->stop();
            if (ActiveOutput->Status() == ssPaused) ActiveOutput->Resume();
            ActiveOutput->Stop();
            // The sink finishes its file on its worker and reports the end on this thread.
            WaitUntilRunHandled(ActiveOutput);
            ResetSelectedInput();
        });
    }
    if (RecordModuleReady()) bass::FreeRecordModule();
    std::error_code ignored;
    std::filesystem::remove(AppFilePath("tmp.rova"), ignored);
    bass::UnloadAllLibraries(BassControls());
    if (cbDirectSoundInput->isChecked()) {
        delete DXSource;
        DXSource = nullptr;
    } else {
        delete WaveInSource;
        WaveInSource = nullptr;
    }
}

}  // namespace rova
