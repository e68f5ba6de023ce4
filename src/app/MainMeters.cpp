// Level meters, tray gauge, automatic input level, file size, and the two volume sliders.
#include <QCursor>
#include <QToolTip>

#include "app/Main.h"
#include "app/MeterLevels.h"
#include "bass/bass_funktions.h"
#include "platform/SystemMixer.h"

namespace rova {

void TForm1::BindMeters() {
    connect(Timer1, &QTimer::timeout, this, Guarded(Timer1, [this] { Timer1Timer(); }));
    connect(cbAutoLevel, &QCheckBox::toggled, this, Guarded(cbAutoLevel, [this] { cbAutoLevelClick(); }));
    connect(tbRecordVolume, &QSlider::valueChanged, this,
            Guarded(tbRecordVolume, [this] { tbRecordVolumeChange(); }));
    connect(tbWaveVolume, &QSlider::valueChanged, this,
            Guarded(tbWaveVolume, [this] { tbWaveVolumeChange(); }));
}

namespace {
// The meters show the samples the running recording or record test takes from its source.
uint32_t CapturedLevel(TACSInput* source) {
    auto* capture = dynamic_cast<TACSCaptureInput*>(source);
    return capture ? capture->TakeLevel() : 0;
}
}  // namespace

void TForm1::Timer1Timer() {
    if (!Recorder->Paused()) {
        const LevelWord level = SplitLevel(CapturedLevel(SelectedSource()));
        if (TrayPeak->Enabled()) {
            TrayPeak->SetPosition(level.peak);
        } else {
            LeftMeter->SetPosition(level.left);
            rightMeter->SetPosition(level.right);
        }
        if (cbAutoLevel->isChecked())
            tbRecordVolume->setValue(tbRecordVolume->value() + AutoLevelStep(level.peak));
    }
    if (cbRecordTest->isChecked()) return;
    const std::optional<OutputFormat> format = FormatOfWindowIndex(rgFormat->ItemIndex());
    if (!format) return;
    const int64_t bytes = FileSink(*format)->StreamPosition();
    // No open file (the run failed and closed it): the display freezes.
    if (bytes < 0) {
        Timer1->stop();
        return;
    }
    lblRecInKb->setText(QStringLiteral("Dateigröße in Bytes: ") + FileSizeDigits(bytes));
}

void TForm1::cbAutoLevelClick() {
    const bool manual = !cbAutoLevel->isChecked();
    tbRecordVolume->setEnabled(manual);
    tbWaveVolume->setEnabled(manual);
}

namespace {
// The value pops up beside the pointer while the slider moves.
void ShowValueHint(QSlider* slider) {
    const QString text = QString::number(slider->value());
    if (slider->toolTip() == text) return;
    slider->setToolTip(text);
    if (slider->isVisible()) QToolTip::showText(QCursor::pos(), text, slider);
}
}  // namespace

void TForm1::tbRecordVolumeChange() {
    bass::RecSourceVolumeChange(BassControls());
    ShowValueHint(tbRecordVolume);
}

void TForm1::tbWaveVolumeChange() {
    SetWaveVolume(tbWaveVolume->value(), 50);
    ShowValueHint(tbWaveVolume);
}

}  // namespace rova
