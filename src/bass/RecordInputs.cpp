// Recording devices and input lines: sets BASS up for the chosen device, lists and switches its
// input lines and sets their level.
#include <QSignalBlocker>
#include <algorithm>

#include "bass/BassControls.h"
#include "bass/Bass_Dynamic.h"
#include "bass/GuardedStep.h"
#include "bass/bass_funktions.h"

namespace rova::bass {

namespace {

constexpr DWORD kRate = 44100;
constexpr int kNoOutput = 0;
constexpr DWORD kNoInput = 0xFFFFFFFF;  // what BASS_RecordGetInput answers when it fails

void WarnAboutError(const TBassControls& Controls, int code) {
    switch (code) {
        case BASS_ERROR_DRIVER:
            ShowMessage(
                MessageKind::Warning,
                QStringLiteral("Für diese Auswahl ist kein Treiber vorhanden!\r\nGerät: ") +
                    Controls.CDevices->currentText() +
                    QStringLiteral("\r\nMögliche Ursachen können falsche oder fehlerhaft installierte Treiber sein!"));
            break;
        case BASS_ERROR_ALREADY:
            ShowMessage(
                MessageKind::Warning,
                QStringLiteral("Eine bereits geöffnete Aufnahmspur reagiert nicht!\r\nBitte beenden und "
                               "starten Sie den Rova Recorder neu!"));
            break;
        case BASS_ERROR_DEVICE:
            ShowMessage(MessageKind::Warning, QStringLiteral("Diese Auswahl unterstützt kein DirectSound!"));
            if (Controls.cbRecordTest->isChecked()) Controls.cbRecordTest->setChecked(false);
            Controls.CDevices->setToolTip(QStringLiteral("Soundkarte / Treiber:\r\n") +
                                          Controls.CDevices->currentText() +
                                          QStringLiteral("\r\nunterstützt kein DirectSound!"));
            break;
        case BASS_ERROR_UNAVAILABLE:
            ShowMessage(MessageKind::Warning,
                        QStringLiteral("DirectX Error!\r\nDirectX 7 oder höher wird benötigt."));
            break;
        default:
            break;
    }
}

// The input lines into cbRecordSource; the last line that is switched on ends up selected.
// Selecting by code is no user choice, so the change handler stays quiet.
void ListInputLines(const TBassControls& Controls) {
    QComboBox* lines = Controls.cbRecordSource;
    const QSignalBlocker quiet(lines);
    lines->clear();
    int selected = -1;
    for (int input = 0;; ++input) {
        const char* name = BASS_RecordGetInputName(BassInstance)(input);
        if (!name) break;
        lines->addItem(QString::fromLocal8Bit(name));
        if (!(BASS_RecordGetInput(BassInstance)(input) & BASS_INPUT_OFF)) selected = input;
    }
    lines->setCurrentIndex(selected);
}

}  // namespace

void* WindowHandle(const TBassControls& Controls) {
    return reinterpret_cast<void*>(Controls.window->effectiveWinId());
}

// Sets BASS up for the device chosen in CDevices; the BASS error code when it cannot, 0 when it can.
int SetUpRecordDevice(const TBassControls& Controls) {
    BASS_RecordFree(BassInstance)();
    BASS_Free(BassInstance)();
    const bool ready = BASS_RecordInit(BassInstance)(Controls.CDevices->currentIndex()) &&
                       BASS_Init(BassInstance)(kNoOutput, kRate, 0, WindowHandle(Controls), nullptr);
    if (ready) {
        ListInputLines(Controls);
        *Controls.RecordModuleReady = true;
        Controls.CDevices->setToolTip(QStringLiteral("Soundkarte / Treiber:\r\n") + Controls.CDevices->currentText());
        return 0;
    }
    const int error = BASS_ErrorGetCode(BassInstance)();
    BASS_RecordFree(BassInstance)();
    BASS_Free(BassInstance)();
    *Controls.RecordModuleReady = false;
    return error;
}

void InitAufnahme(const TBassControls& Controls) {
    GuardedStep("Error: InitAufnahme!", [&] {
        if (const int error = SetUpRecordDevice(Controls)) WarnAboutError(Controls, error);
    });
}

void InitFirstWorkingAufnahme(const TBassControls& Controls) {
    GuardedStep("Error: InitAufnahme!", [&] {
        QComboBox* devices = Controls.CDevices;
        const int first = std::max(devices->currentIndex(), 0);
        int error = 0;
        {
            // Trying a device is no choice of it.
            const QSignalBlocker quiet(devices);
            devices->setCurrentIndex(first);
            error = SetUpRecordDevice(Controls);
            for (int device = first + 1; error != 0 && device < devices->count(); ++device) {
                devices->setCurrentIndex(device);
                if (SetUpRecordDevice(Controls) == 0) return;
            }
            if (error == 0) return;
            devices->setCurrentIndex(first);
        }
        WarnAboutError(Controls, error);
    });
}

void FreeRecordModule() {
    GuardedStep("Error: FreeRecordModule!", [] {
        BASS_RecordFree(BassInstance)();
        BASS_Free(BassInstance)();
    });
}

void ReadRecordVolume(const TBassControls& Controls) {
    GuardedStep("Error: ReadRecordVolume!", [&] {
        const DWORD input = BASS_RecordGetInput(BassInstance)(Controls.cbRecordSource->currentIndex());
        // A failed query (no line selected, device gone) would read as level 65535: leave the slider.
        if (input != kNoInput) Controls.tbRecordVolume->setValue(static_cast<int>(input & 0xFFFF));
    });
}

void SelectRecordSource(const TBassControls& Controls) {
    // Every line off: the call for the number past the last line is the one that fails.
    for (int input = 0; BASS_RecordSetInput(BassInstance)(input, BASS_INPUT_OFF); ++input) {
    }
    BASS_RecordSetInput(BassInstance)(Controls.cbRecordSource->currentIndex(), BASS_INPUT_ON);
    ReadRecordVolume(Controls);
    Controls.cbRecordSource->setToolTip(QStringLiteral("Aufnahmequelle:\r\n") +
                                        Controls.cbRecordSource->currentText());
}

void RecSourceVolumeChange(const TBassControls& Controls) {
    GuardedStep("Error: RecSourceVolumeChange!", [&] {
        const auto level = static_cast<DWORD>(Controls.tbRecordVolume->value());
        BASS_RecordSetInput(BassInstance)(Controls.cbRecordSource->currentIndex(), level | BASS_INPUT_LEVEL);
    });
}

}  // namespace rova::bass
