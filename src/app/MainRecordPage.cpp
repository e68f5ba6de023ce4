// Construction of the Record page.
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/EncoderQualityControls.h"
#include "app/LiveLabel.h"
#include "app/Main.h"
#include "app/PageScrollArea.h"
#include "app/ReflowLayout.h"
#include "app/StepSpinBox.h"

namespace rova {

namespace {

QLineEdit* TagEdit(QWidget* parent, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    return edit;
}

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QSlider* VolumeSlider(QWidget* parent, int maximum, int step) {
    auto* slider = new QSlider(Qt::Vertical, parent);
    slider->setRange(0, maximum);
    slider->setSingleStep(step);
    slider->setPageStep(step);
    return slider;
}

}  // namespace

QWidget* TForm1::BuildRecordPage() {
    auto* page = new QWidget(PageControl1);
    auto* content = new QWidget;
    // The groups stand side by side where the width allows, one under another where it does not.
    auto* top = new TReflowLayout;
    top->addWidget(BuildTagGroup(), 3);
    top->addWidget(BuildLevelGroup(), 2);

    auto* middle = new TReflowLayout;
    middle->addWidget(BuildFormatGroup(), 1);
    middle->addWidget(BuildDurationGroup(), 1);
    middle->addWidget(BuildInputGroup(), 1);

    txtSaveFile = Named(new TButtonEdit(content), "txtSaveFile");
    SelectDirectoryDialog = Named(new TSelectDirectoryDialog(this), "SelectDirectoryDialog");
    SelectDirectoryDialog->Title = QStringLiteral("Zielverzeichnis wählen");
    auto* target = new QHBoxLayout;
    target->addWidget(Caption(QStringLiteral("Zielverzeichnis"), txtSaveFile, content));
    target->addWidget(txtSaveFile, 1);

    lblShowSaveFile = Named(new TScrollingLabel(content), "lblShowSaveFile");
    lblShowSaveFile->setTextFormat(Qt::PlainText);
    // A long file name scrolls in the room there is; it never widens the window.
    lblShowSaveFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* layout = new QVBoxLayout(content);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addLayout(target);
    layout->addWidget(lblShowSaveFile);
    layout->addStretch();

    btnStartRecord = Named(new QPushButton(QStringLiteral("&Record"), page), "btnStartRecord");
    btnPauseRecord = Named(new QPushButton(QStringLiteral("&Pause"), page), "btnPauseRecord");
    btnStopRecord = Named(new QPushButton(QStringLiteral("&Stop"), page), "btnStopRecord");
    btnPauseRecord->setEnabled(false);
    btnStopRecord->setEnabled(false);
    QFont bold = btnStartRecord->font();
    bold.setBold(true);
    for (auto* button : {btnStartRecord, btnPauseRecord, btnStopRecord}) {
        button->setMinimumSize(96, 40);
        button->setFont(bold);
    }
    btnStartRecord->setMinimumWidth(120);
    btnStartRecord->setMouseTracking(true);
    btnStartRecord->installEventFilter(this);
    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(80);

    // The clock and the buttons stay at the page's foot, below whatever has to scroll.
    auto* bottom = new TReflowLayout;
    bottom->addWidget(BuildTimePanel(), 1);
    bottom->addWidget(btnStartRecord);
    bottom->addWidget(btnPauseRecord);
    bottom->addWidget(btnStopRecord);

    return ScrollingPage(page, content, layout, bottom);
}

QWidget* TForm1::BuildTagGroup() {
    PropertyGroup = Named(new TRollUpGroupBox(QStringLiteral("ID3Tags MP3")), "PropertyGroup");
    QWidget* box = PropertyGroup->Content();
    txtSoundTitle = Named(TagEdit(box, 80), "txtSoundTitle");
    txtSoundArtist = Named(TagEdit(box, 80), "txtSoundArtist");
    txtSoundAlbum = Named(TagEdit(box, 80), "txtSoundAlbum");
    txtSoundComment = Named(TagEdit(box, 255), "txtSoundComment");
    txtSoundYear = Named(TagEdit(box, 4), "txtSoundYear");
    txtSoundTrackNumber = Named(TagEdit(box, 2), "txtSoundTrackNumber");
    txtSoundTrackNumber->setText(QStringLiteral("01"));
    txtSoundYear->setMaximumWidth(64);
    txtSoundTrackNumber->setMaximumWidth(48);
    btnReset = Named(new QPushButton(QStringLiteral("Reset"), box), "btnReset");
    btnReset->setToolTip(QStringLiteral("Löscht alle Felder außer \r\ndas Zielverzeichnis."));

    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Caption(QStringLiteral("Titel"), txtSoundTitle, box), 0, 0);
    layout->addWidget(txtSoundTitle, 0, 1, 1, 4);
    layout->addWidget(Caption(QStringLiteral("Künstler"), txtSoundArtist, box), 1, 0);
    layout->addWidget(txtSoundArtist, 1, 1, 1, 4);
    layout->addWidget(Caption(QStringLiteral("Album"), txtSoundAlbum, box), 2, 0);
    layout->addWidget(txtSoundAlbum, 2, 1, 1, 4);
    layout->addWidget(Caption(QStringLiteral("Kommentar"), txtSoundComment, box), 3, 0);
    layout->addWidget(txtSoundComment, 3, 1, 1, 4);
    layout->addWidget(Caption(QStringLiteral("Jahr"), txtSoundYear, box), 4, 0);
    layout->addWidget(txtSoundYear, 4, 1);
    layout->addWidget(Caption(QStringLiteral("Nr."), txtSoundTrackNumber, box), 4, 2, Qt::AlignRight);
    layout->addWidget(txtSoundTrackNumber, 4, 3);
    layout->addWidget(btnReset, 4, 4, Qt::AlignRight);
    layout->setColumnStretch(4, 1);
    return PropertyGroup;
}

QWidget* TForm1::BuildLevelGroup() {
    LevelPanel = Named(new QGroupBox(QStringLiteral("Pegel")), "LevelPanel");
    const QString meterHint = QStringLiteral("Der maximale Peak sollte 0 ± 1 dB\r\nnicht überschreiten.");
    LeftMeter = Named(new TNeedleMeter(QStringLiteral("L"), LevelPanel), "LeftMeter");
    rightMeter = Named(new TNeedleMeter(QStringLiteral("R"), LevelPanel), "rightMeter");
    LeftMeter->setToolTip(meterHint);
    rightMeter->setToolTip(meterHint);
    LeftMeter->setAccessibleName(QStringLiteral("Pegel links"));
    rightMeter->setAccessibleName(QStringLiteral("Pegel rechts"));

    tbRecordVolume = Named(VolumeSlider(LevelPanel, 100, 1), "tbRecordVolume");
    tbWaveVolume = Named(VolumeSlider(LevelPanel, 255, 10), "tbWaveVolume");
    lblMaster = Named(new QLabel(QStringLiteral("Master"), LevelPanel), "lblMaster");
    lblMaster->setToolTip(QStringLiteral("Eingangspegel der\r\nAufnahmequelle."));
    bsSkinLabel1 = Named(new QLabel(QStringLiteral("Volume"), LevelPanel), "bsSkinLabel1");
    bsSkinLabel1->setToolTip(QStringLiteral("Regelt die Lautstärke \r\ndes Systems."));
    lblMaster->setBuddy(tbRecordVolume);
    bsSkinLabel1->setBuddy(tbWaveVolume);
    cbAutoLevel = Named(new QCheckBox(QStringLiteral("Auto Master"), LevelPanel), "cbAutoLevel");
    cbAutoLevel->setToolTip(QStringLiteral("Auto.  Eingangspegel \r\nRegelung (Master)."));

    auto* layout = new QGridLayout(LevelPanel);
    layout->addWidget(LeftMeter, 0, 0);
    layout->addWidget(rightMeter, 0, 1);
    layout->addWidget(tbRecordVolume, 0, 2, Qt::AlignHCenter);
    layout->addWidget(tbWaveVolume, 0, 3, Qt::AlignHCenter);
    layout->addWidget(cbAutoLevel, 1, 0, 1, 2);
    layout->addWidget(lblMaster, 1, 2, Qt::AlignHCenter);
    layout->addWidget(bsSkinLabel1, 1, 3, Qt::AlignHCenter);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return LevelPanel;
}

QWidget* TForm1::BuildFormatGroup() {
    rgFormat = Named(new TRadioGroup(QStringLiteral("Format"), {"MP3", "OGG", "WAVE", "FLAC", "OPUS"}, 3), "rgFormat");
    rgFormat->SetItemIndex(0);
    cbBitRate = Named(new QComboBox(rgFormat), "cbBitRate");
    cbBitRate->addItems(Mp3BitRateItems());
    cbBitRate->setCurrentIndex(11);
    lblBitRate = Named(new QLabel(QStringLiteral("Bitrate (kbit/s)"), rgFormat), "lblBitRate");
    OggCompression = Named(new TStepSpinBox(10, 100, 10, 40, rgFormat), "OggCompression");
    lblOggQuality = Named(new QLabel(QStringLiteral("Qualität (%)"), rgFormat), "lblOggQuality");
    lblBitRate->setBuddy(cbBitRate);
    lblOggQuality->setBuddy(OggCompression);
    FlacLevel = Named(NewFlacLevelControl(rgFormat), "FlacLevel");
    lblFlacLevel = Named(new QLabel(QStringLiteral("Kompression"), rgFormat), "lblFlacLevel");
    cbOpusBitRate = Named(NewOpusBitRateControl(rgFormat), "cbOpusBitRate");
    lblOpusBitRate = Named(new QLabel(QStringLiteral("Opus-Bitrate (kbit/s)"), rgFormat), "lblOpusBitRate");
    lblFlacLevel->setBuddy(FlacLevel);
    lblOpusBitRate->setBuddy(cbOpusBitRate);
    cbHerz = Named(new QComboBox(rgFormat), "cbHerz");
    cbHerz->addItems({QStringLiteral("44100 Hz"), QStringLiteral("48000 Hz")});
    cbHerz->setCurrentIndex(0);
    for (QWidget* quality : std::initializer_list<QWidget*>{cbBitRate, OggCompression, FlacLevel, cbOpusBitRate})
        quality->installEventFilter(this);

    // Below the rows of format choices; only the chosen format's quality row shows.
    auto* layout = static_cast<QGridLayout*>(rgFormat->layout());
    const int first = layout->rowCount();
    layout->addWidget(lblBitRate, first, 0, 1, 2);
    layout->addWidget(cbBitRate, first, 2);
    layout->addWidget(lblOggQuality, first + 1, 0, 1, 2);
    layout->addWidget(OggCompression, first + 1, 2);
    layout->addWidget(lblFlacLevel, first + 2, 0, 1, 2);
    layout->addWidget(FlacLevel, first + 2, 2);
    layout->addWidget(lblOpusBitRate, first + 3, 0, 1, 2);
    layout->addWidget(cbOpusBitRate, first + 3, 2);
    layout->addWidget(Caption(QStringLiteral("Abtastrate"), cbHerz, rgFormat), first + 4, 0, 1, 2);
    layout->addWidget(cbHerz, first + 4, 2);
    layout->setRowStretch(first + 5, 1);
    return rgFormat;
}

QWidget* TForm1::BuildDurationGroup() {
    DurationPanel = Named(new QGroupBox(QStringLiteral("Dauer / Countdown")), "DurationPanel");
    cbTimeEdit = Named(new QCheckBox(QStringLiteral("Dauer "), DurationPanel), "cbTimeEdit");
    TimeEdit = Named(new QLineEdit(DurationPanel), "TimeEdit");
    // hh:mm:ss; the first hour digit may be left out.
    TimeEdit->setInputMask(QStringLiteral("09:99:99; "));
    TimeEdit->setText(QStringLiteral("00:00:00"));
    TimeEdit->setEnabled(false);
    TimeEdit->setMaximumWidth(96);
    TimeEdit->setAccessibleName(QStringLiteral("Aufnahmedauer"));

    TimeSlider = Named(new QSlider(Qt::Horizontal, DurationPanel), "TimeSlider");
    TimeSlider->setRange(0, 60);
    TimeSlider->setSingleStep(1);
    lblCountDown = Named(new TSevenSegmentDisplay(DurationPanel), "lblCountDown");
    lblCountDown->SetMaximum(60);
    lblCountDown->setMouseTracking(true);
    lblCountDown->installEventFilter(this);
    btnStopCountDown = Named(new QPushButton(QStringLiteral("Stop"), DurationPanel), "btnStopCountDown");
    btnStopCountDown->setToolTip(QStringLiteral("Stop Countdown!"));
    btnStopCountDown->setVisible(false);
    btnStopCountDown->setAccessibleName(QStringLiteral("Countdown stoppen"));
    CountDownTimer = Named(new QTimer(this), "CountDownTimer");
    CountDownTimer->setInterval(1000);

    auto* layout = new QGridLayout(DurationPanel);
    layout->addWidget(cbTimeEdit, 0, 0);
    layout->addWidget(TimeEdit, 0, 1, 1, 2, Qt::AlignLeft);
    layout->addWidget(Caption(QStringLiteral("Countdown"), TimeSlider, DurationPanel), 1, 0, 1, 2);
    layout->addWidget(TimeSlider, 2, 0, 1, 2);
    layout->addWidget(lblCountDown, 1, 2, 2, 1);
    layout->addWidget(btnStopCountDown, 3, 2);
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(1, 1);
    return DurationPanel;
}

QWidget* TForm1::BuildInputGroup() {
    InputPanel = Named(new QGroupBox(QStringLiteral("Eingang")), "InputPanel");
    cbWaveSoundInput = Named(new QRadioButton(QStringLiteral("WAV"), InputPanel), "cbWaveSoundInput");
    cbWaveSoundInput->setToolTip(QStringLiteral("Aufnahme über die Wave-In \r\nSchnittstelle (Standard)."));
    cbWaveSoundInput->setChecked(true);
    cbDirectSoundInput = Named(new QRadioButton(QStringLiteral("DS"), InputPanel), "cbDirectSoundInput");
    cbDirectSoundInput->setToolTip(
        QStringLiteral("Aufnahme über DirectSound (empfohlen).\r\nDirectX 8 oder höher erforderlich!"));
    auto* kind = new QButtonGroup(InputPanel);
    kind->addButton(cbWaveSoundInput);
    kind->addButton(cbDirectSoundInput);
    CDevices = Named(new QComboBox(InputPanel), "CDevices");
    cbRecordSource = Named(new QComboBox(InputPanel), "cbRecordSource");
    for (auto* list : {CDevices, cbRecordSource}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(12);
    }
    cbRecordTest = Named(new QCheckBox(QStringLiteral("Aufnahmetest"), InputPanel), "cbRecordTest");

    auto* layout = new QGridLayout(InputPanel);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(cbWaveSoundInput);
    kinds->addWidget(cbDirectSoundInput);
    kinds->addStretch();
    layout->addLayout(kinds, 0, 0, 1, 2);
    layout->addWidget(Caption(QStringLiteral("Gerät"), CDevices, InputPanel), 1, 0);
    layout->addWidget(CDevices, 1, 1);
    layout->addWidget(Caption(QStringLiteral("Quelle"), cbRecordSource, InputPanel), 2, 0);
    layout->addWidget(cbRecordSource, 2, 1);
    layout->addWidget(cbRecordTest, 3, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(4, 1);
    return InputPanel;
}

QWidget* TForm1::BuildTimePanel() {
    TimePanel = Named(new TTimePanel, "TimePanel");

    StopWatch = Named(new TStopwatchLabel(TimePanel), "StopWatch");
    QFont clock(QStringLiteral("Arial"));
    clock.setPixelSize(16);
    clock.setBold(true);
    StopWatch->setFont(clock);
    StopWatch->AutoUpdate = true;
    // The meters' tick refreshes the clocks too: all live displays repaint in one pass.
    StopWatch->TickWith(Timer1);
    StopWatch->setFixedSize(StopWatch->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.000")) + 8,
                            StopWatch->fontMetrics().height() + 4);
    lblRemainingTime = Named(new TRemainingTimeLabel(StopWatch, TimePanel), "lblRemainingTime");
    lblRemainingTime->setFont(clock);
    StopWatch->OnStateChange = [this](QObject*, TStopwatchState) { lblRemainingTime->Refresh(); };
    lblRecInKb = Named(new TLiveLabel(TimePanel), "lblRecInKb");
    // The clock and the size change several times a second: labels of fixed size take new text
    // without laying the page out anew, which would repaint all of it at every change.
    lblRemainingTime->setFixedSize(
        lblRemainingTime->fontMetrics().horizontalAdvance(QStringLiteral("Rest 00:00:00")) + 8,
        StopWatch->height());
    lblRecInKb->setFixedSize(
        lblRecInKb->fontMetrics().horizontalAdvance(QStringLiteral("Dateigröße in Bytes: 999.999.999.999")) + 8,
        lblRecInKb->fontMetrics().height() + 4);

    for (QWidget* label : std::initializer_list<QWidget*>{StopWatch, lblRemainingTime, lblRecInKb})
        TimePanel->PaintFaceBehind(label);

    auto* layout = new QHBoxLayout(TimePanel);
    layout->addWidget(StopWatch);
    layout->addWidget(lblRemainingTime);
    layout->addSpacing(8);
    layout->addWidget(lblRecInKb, 1);
    return TimePanel;
}

}  // namespace rova
