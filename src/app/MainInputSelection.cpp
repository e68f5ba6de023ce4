// Input selection: the two capture kinds, their devices and input lines, the Record page's show
// handler and the full-duplex check of the window menu.
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <string>
#include <vector>

#include "app/EventWatch.h"
#include "app/Main.h"
#include "bass/GuardedStep.h"
#include "bass/bass_funktions.h"
#include "platform/WaveIn.h"

namespace rova {

namespace {

constexpr int kCaptureRate = 44100;

}  // namespace

void TForm1::BindInputSelection() {
    connect(cbWaveSoundInput, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) RunGuarded(cbWaveSoundInput, [this] { cbWaveSoundInputClick(); });
    });
    connect(cbDirectSoundInput, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) RunGuarded(cbDirectSoundInput, [this] { cbDirectSoundInputClick(); });
    });
    connect(CDevices, &QComboBox::currentIndexChanged, this, Guarded(CDevices, [this] { CDevicesChange(); }));
    connect(cbRecordSource, &QComboBox::currentIndexChanged, this,
            Guarded(cbRecordSource, [this] { cbRecordSourceChange(); }));
    // The list opens and closes: its pop-up container is shown and hidden.
    QWidget* sourceList = cbRecordSource->view()->window();
    new EventWatch(sourceList, QEvent::Show, [this] { cbRecordSourceDropDown(); });
    new EventWatch(sourceList, QEvent::Hide, [this] { cbRecordSourceCloseUp(); });
    // The page is shown with the window and whenever its tab is chosen again (see eventFilter).
    RecordPage->installEventFilter(this);
    connect(FullDuplexCheck, &QAction::triggered, this,
            Guarded(FullDuplexCheck, [this] { FullDuplexCheckClick(); }));
}

TACSInput* TForm1::SelectedSource() const {
    if (cbDirectSoundInput->isChecked()) return DXSource;
    return WaveInSource;
}

void TForm1::EnableRecordingForSource() {
    const bool available = SelectedSource() != nullptr;
    btnStartRecord->setEnabled(available);
    cbRecordTest->setEnabled(available);
}

void TForm1::CreateWaveInSource() {
    try {
        auto source = std::make_unique<TAudioIn>(&Components);
        source->SetName("WaveInSource");
        source->SetBaseChannel(0);
        source->SetInBitsPerSample(16);
        source->SetInChannels(2);
        source->SetInSampleRate(kCaptureRate);
        source->SetRecTime(-1);
        WaveInSource = source.release();
    } catch (const std::exception&) {
        ShowMessage(MessageKind::Warning, QStringLiteral("Konnte WAudioIn nicht erstellen!"));
        WaveInSource = nullptr;
    }
    EnableRecordingForSource();
}

void TForm1::CreateDXSource() {
    try {
        auto source = std::make_unique<TDXAudioIn>(&Components);
        source->SetName("DXSource");
        source->SetDeviceNumber(0);
        source->SetInBitsPerSample(16);
        source->SetInChannels(2);
        source->SetInSampleRate(kCaptureRate);
        source->SetRecTime(-1);
        DXSource = source.release();
    } catch (const std::exception&) {
        ShowMessage(MessageKind::Warning, QStringLiteral("Konnte DXAudioIn nicht erstellen!"));
        DXSource = nullptr;
    }
    EnableRecordingForSource();
}

void TForm1::ListeAufnahmeControls() {
    {
        // Emptying the list is no choice of a device; the selection below is.
        const QSignalBlocker quiet(CDevices);
        CDevices->clear();
    }
    CDevices->repaint();
    // One listing for all names: ALSA's device list is slow to build.
    const std::vector<std::string> names = WaveInDeviceNames();
    if (names.empty()) {
        ShowMessage(MessageKind::Error,
                    QStringLiteral("Auf Ihrem System wurde keine Soundkarte gefunden oder\r\n"
                                   "der Soundkartentreiber ist nicht korrekt installiert!\r\n"));
        ApplicationEnding = true;
        QCoreApplication::exit(1);
        return;
    }
    {
        const QSignalBlocker quiet(CDevices);
        for (const std::string& name : names) CDevices->addItem(QString::fromStdString(name));
        CDevices->setCurrentIndex(0);
    }
    bass::InitFirstWorkingAufnahme(BassControls());
}

void TForm1::cbWaveSoundInputClick() {
    delete DXSource;
    DXSource = nullptr;
    CreateWaveInSource();
    bass::GuardedStep("Error: ListeAufnahmeControls", [this] {
        ListeAufnahmeControls();
        for (TACSOutput* sink : AllSinks()) sink->SetInput(WaveInSource);
    });
}

void TForm1::cbDirectSoundInputClick() {
    delete WaveInSource;
    WaveInSource = nullptr;
    CreateDXSource();
    {
        const QSignalBlocker quiet(CDevices);
        CDevices->clear();
    }
    CDevices->repaint();
    try {
        if (!DXSource) throw EACSException("Keine DirectSound-Aufnahmequelle vorhanden.");
        {
            const QSignalBlocker quiet(CDevices);
            for (int device = 0; device < DXSource->DeviceCount(); ++device)
                CDevices->addItem(QString::fromStdString(DXSource->DeviceName(device)));
            CDevices->setCurrentIndex(-1);
        }
        CDevices->setCurrentIndex(0);
        for (TACSOutput* sink : AllSinks()) sink->SetInput(DXSource);
        bass::InitAufnahme(BassControls());
    } catch (const std::exception& error) {
        ShowMessage(MessageKind::Warning,
                    QString::fromUtf8(error.what()) +
                        QStringLiteral("\r\nFehler beim Auflisten der DirectX Treiber!\r\n"
                                       "Bitte verwenden Sie WAVE Treiber für die Aufnahme!"));
    }
}

void TForm1::CDevicesChange() {
    if (cbDirectSoundInput->isChecked() && DXSource) DXSource->SetDeviceNumber(CDevices->currentIndex());
    bass::InitAufnahme(BassControls());
}

void TForm1::cbRecordSourceChange() {
    bass::SelectRecordSource(BassControls());
}

// The hint would cover the open list.
void TForm1::cbRecordSourceDropDown() {
    cbRecordSource->setProperty("hintSuppressed", true);
}
void TForm1::cbRecordSourceCloseUp() {
    cbRecordSource->setProperty("hintSuppressed", false);
}

void TForm1::RecordPageShow() {
    if (CdPlayer().Playing()) bass::CdPlayerStop(BassControls());
    if (bass::BassCDLoaded) bass::UnloadOnlyCD();
    TACSInput* source = SelectedSource();
    for (TACSOutput* sink : FileSinks()) sink->SetInput(source);
}

QString TForm1::SoundCardName() {
    std::string name;
    if (WaveInDeviceName(0, name)) return QString::fromStdString(name);
    return QStringLiteral("Unbekannter Hersteller");
}

void TForm1::FullDuplexCheckClick() {
    const int result = FullDuplexProbe();
    switch (result) {
        case -1:
            ShowMessage(MessageKind::Information,
                        QStringLiteral(
                            "Test fehlgeschlagen!\r\n"
                            "Mögliche Ursachen können falsche oder fehlerhaft installierte Treiber sein!"));
            break;
        case 0:
            ShowMessage(
                MessageKind::Information,
                QStringLiteral("Die vorhandene Soundkarte: ") + SoundCardName() +
                    QStringLiteral(" ist Full-Dupelx-fähig.\r\n"
                                   "Gleichzeitige Wiedergabe und Aufnahme ist mit dieser Soundkarte ohne "
                                   "Einschränkungen möglich."));
            break;
        default:
            ShowMessage(MessageKind::Information,
                        QStringLiteral("Die vorhandene Soundkarte: ") + SoundCardName() +
                            QStringLiteral(" unterstützt nur einen Half-Dupelx-Verbindung.\r\n"
                                           "Bei der Half-Duplex-Verbindung werden Daten in beide Richtungen "
                                           "übertragen. \r\n"
                                           "Allerdings können diese hier nicht gleichzeitig, sondern nur "
                                           "nacheinander übertragen werden.\r\n"
                                           "Deshalb kann es, muss aber nicht, zu Aussetzern bei der Aufnahme "
                                           "kommen."));
            break;
    }
}

}  // namespace rova
