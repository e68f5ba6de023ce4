// Recording devices and input lines: sets BASS up for the chosen device, lists and switches its
// input lines, sets their level, and runs the level channel for the meters.
#include <QSignalBlocker>

#include "app/Main.h"
#include "bass/Bass_Dynamic.h"
#include "bass/GuardedStep.h"
#include "bass/bass_funktions.h"

namespace rova::bass {

bool RecordModuleReady = false;
HRECORD RecordChannel = 0;

namespace {

constexpr DWORD kRate = 44100;
constexpr int kNoOutput = 0;
constexpr DWORD kNoInput = 0xFFFFFFFF;  // what BASS_RecordGetInput answers when it fails

void WarnAboutError(TForm1& Form1, int code) {
    switch (code) {
        case BASS_ERROR_DRIVER:
            ShowMessage(
                MessageKind::Warning,
                QStringLiteral("Für diese Auswahl ist kein Treiber vorhanden!\r\nMögliche Ursachen können "
                               "falsche oder fehlerhaft installierte Treiber sein!"));
            break;
        case BASS_ERROR_ALREADY:
            ShowMessage(
                MessageKind::Warning,
                QStringLiteral("Eine bereits geöffnete Aufnahmspur reagiert nicht!\r\nBitte beenden und "
                               "starten Sie den Rova Recorder neu!"));
            break;
        case BASS_ERROR_DEVICE:
            ShowMessage(MessageKind::Warning, QStringLiteral("Diese Auswahl unterstützt kein DirectSound!"));
            if (Form1.cbRecordTest->isChecked()) Form1.cbRecordTest->setChecked(false);
            Form1.CDevices->setToolTip(QStringLiteral("Soundkarte / Treiber:\r\n") +
                                       Form1.CDevices->currentText() +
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
void ListInputLines(TForm1& Form1) {
    QComboBox* lines = Form1.cbRecordSource;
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

BOOL RecordCallback(HRECORD, const void*, DWORD, void*) {
    return 1;
}

}  // namespace

void* WindowHandle(TForm1& Form1) {
    return reinterpret_cast<void*>(Form1.effectiveWinId());
}

void InitAufnahme(TForm1& Form1) {
    GuardedStep("Error: InitAufnahme!", [&] {
        BASS_RecordFree(BassInstance)();
        BASS_Free(BassInstance)();
        const bool ready = BASS_RecordInit(BassInstance)(Form1.CDevices->currentIndex()) &&
                           BASS_Init(BassInstance)(kNoOutput, kRate, 0, WindowHandle(Form1), nullptr);
        if (ready) {
            ListInputLines(Form1);
            RecordModuleReady = true;
            Form1.CDevices->setToolTip(QStringLiteral("Soundkarte / Treiber:\r\n") +
                                       Form1.CDevices->currentText());
            return;
        }
        WarnAboutError(Form1, BASS_ErrorGetCode(BassInstance)());
        BASS_RecordFree(BassInstance)();
        BASS_Free(BassInstance)();
        RecordModuleReady = false;
    });
}

void FreeRecordModule() {
    GuardedStep("Error: FreeRecordModule!", [] {
        BASS_RecordFree(BassInstance)();
        BASS_Free(BassInstance)();
    });
}

void ReadRecordVolume(TForm1& Form1) {
    GuardedStep("Error: ReadRecordVolume!", [&] {
        const DWORD input = BASS_RecordGetInput(BassInstance)(Form1.cbRecordSource->currentIndex());
        // A failed query (no line selected, device gone) would read as level 65535: leave the slider.
        if (input != kNoInput) Form1.tbRecordVolume->setValue(static_cast<int>(input & 0xFFFF));
    });
}

void SelectRecordSource(TForm1& Form1) {
    // Every line off: the call for the number past the last line is the one that fails.
    for (int input = 0; BASS_RecordSetInput(BassInstance)(input, BASS_INPUT_OFF); ++input) {
    }
    BASS_RecordSetInput(BassInstance)(Form1.cbRecordSource->currentIndex(), BASS_INPUT_ON);
    ReadRecordVolume(Form1);
    Form1.cbRecordSource->setToolTip(QStringLiteral("Aufnahmequelle:\r\n") +
                                     Form1.cbRecordSource->currentText());
}

void RecSourceVolumeChange(TForm1& Form1) {
    GuardedStep("Error: RecSourceVolumeChange!", [&] {
        const auto level = static_cast<DWORD>(Form1.tbRecordVolume->value());
        BASS_RecordSetInput(BassInstance)(Form1.cbRecordSource->currentIndex(), level | BASS_INPUT_LEVEL);
    });
}

void RecordChannelStart() {
    RecordChannel = BASS_RecordStart(BassInstance)(kRate, 0, RecordCallback, nullptr);
}

DWORD RecordChannelLevel() {
    return BASS_ChannelGetLevel(BassInstance)(RecordChannel);
}

void RecordChannelStop() {
    BASS_ChannelStop(BassInstance)(RecordChannel);
}

}  // namespace rova::bass
