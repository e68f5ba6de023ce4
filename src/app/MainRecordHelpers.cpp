// The Record page's small handlers: format choice, duration switch, countdown display, reset,
// target folder, key filters and the scrolling file label.
#include "app/FileNameChars.h"
#include "app/KeyPressFilter.h"
#include "app/Main.h"

namespace rova {

void TForm1::BindRecordPageHelpers() {
    connect(rgFormat, &TRadioGroup::Clicked, this, Guarded(rgFormat, [this] { rgFormatClick(); }));
    connect(cbTimeEdit, &QCheckBox::clicked, this, Guarded(cbTimeEdit, [this] { cbTimeEditClick(); }));
    connect(TimeSlider, &QSlider::valueChanged, this, Guarded(TimeSlider, [this] { TimeSliderChange(); }));
    connect(CountDownTimer, &QTimer::timeout, this, Guarded(CountDownTimer, [this] { CountDownTimerTimer(); }));
    connect(btnStopCountDown, &QPushButton::clicked, this, Guarded(btnStopCountDown, [this] { btnStopCountDownClick(); }));
    connect(btnReset, &QPushButton::clicked, this, Guarded(btnReset, [this] { btnResetClick(); }));
    connect(txtSaveFile, &TButtonEdit::ButtonClicked, this, Guarded(txtSaveFile, [this] { txtSaveFileButtonClick(); }));
    connect(lblShowSaveFile, &TScrollingLabel::MouseEntered, this,
            Guarded(lblShowSaveFile, [this] { lblShowSaveFileMouseEnter(); }));
    connect(lblShowSaveFile, &TScrollingLabel::MouseLeft, this,
            Guarded(lblShowSaveFile, [this] { lblShowSaveFileMouseLeave(); }));
    OnKeyPress(txtSoundYear, [this](QChar& key) { txtSoundYearKeyPress(key); });
    OnKeyPress(txtSoundTrackNumber, [this](QChar& key) { txtSoundTrackNumberKeyPress(key); });
    OnKeyPress(txtSoundTitle, [this](QChar& key) { txtSoundTitleKeyPress(key); });
    OnKeyPress(txtSoundArtist, [this](QChar& key) { txtSoundArtistKeyPress(key); });
    OnKeyPress(txtSoundAlbum, [this](QChar& key) { txtSoundAlbumKeyPress(key); });
    OnKeyPress(txtSoundComment, [this](QChar& key) { txtSoundCommentKeyPress(key); });
}

void TForm1::rgFormatClick() {
    const std::optional<OutputFormat> format = FormatOfWindowIndex(rgFormat->ItemIndex());
    if (!format) return;
    // Each format shows its own quality control, or none.
    cbBitRate->setVisible(*format == OutputFormat::Mp3);
    OggCompression->setVisible(*format == OutputFormat::OggVorbis);
    FlacLevel->setVisible(*format == OutputFormat::Flac);
    cbOpusBitRate->setVisible(*format == OutputFormat::Opus);
    // The tag group's caption, in the order of the formats.
    static const char* const captions[] = {" ID3Tags MP3 ", " Vorbis Ogg Comment ", " WAVE File ",
                                           " FLAC Vorbis Comment ", " Opus Comment "};
    PropertyGroup->setTitle(QString::fromLatin1(captions[WindowIndex(*format)]));
}

void TForm1::cbTimeEditClick() { TimeEdit->setEnabled(!TimeEdit->isEnabled()); }

void TForm1::TimeSliderChange() { lblCountDown->SetValue(TimeSlider->value()); }

void TForm1::CountDownTimerTimer() {
    if (TimeSlider->value() > 0) {
        lblCountDown->SetValue(lblCountDown->Value() - 1);
        TimeSlider->setValue(TimeSlider->value() - 1);
    } else {
        CountDownTimer->stop();
        TimeSlider->setEnabled(true);
    }
}

void TForm1::btnStopCountDownClick() { Recorder->CancelCountdown(); }

void TForm1::lblCountDownMouseMove() {
    if (TimeSlider->value() < 1)
        lblCountDown->setToolTip(QStringLiteral("Aufnahme-Verzögerung in Sec."));
    else
        lblCountDown->setToolTip(QStringLiteral("Aufnahme-Verzögerung\r\nvon: ") + QString::number(lblCountDown->Value()) +
                                 QStringLiteral(" Sec. gesetzt."));
}

void TForm1::btnStartRecordMouseMove() {
    if (TimeSlider->value() < 1)
        btnStartRecord->setToolTip(QString());
    else
        btnStartRecord->setToolTip(QStringLiteral("Countdown gesetzt!\r\nNach dem Klick startet die\r\nAufnahme in: ") +
                                   QString::number(lblCountDown->Value()) + QStringLiteral(" Sec."));
}

void TForm1::btnResetClick() {
    for (auto* edit : {txtSoundTitle, txtSoundArtist, txtSoundAlbum, txtSoundComment, txtSoundYear}) edit->clear();
    txtSoundTrackNumber->setText(QStringLiteral("01"));
}

void TForm1::txtSaveFileButtonClick() {
    if (SelectDirectoryDialog->Execute(this))
        txtSaveFile->setText(IncludeTrailingPathDelimiter(SelectDirectoryDialog->Directory()));
}

void TForm1::txtSoundYearKeyPress(QChar& key) { DigitsOnlyKeyPress(key, txtSoundYear); }
void TForm1::txtSoundTrackNumberKeyPress(QChar& key) { DigitsOnlyKeyPress(key, txtSoundTrackNumber); }
void TForm1::txtSoundTitleKeyPress(QChar& key) { ForbiddenCharsKeyPress(key, txtSoundTitle); }
void TForm1::txtSoundArtistKeyPress(QChar& key) { ForbiddenCharsKeyPress(key, txtSoundArtist); }
void TForm1::txtSoundAlbumKeyPress(QChar& key) { ForbiddenCharsKeyPress(key, txtSoundAlbum); }
void TForm1::txtSoundCommentKeyPress(QChar& key) { ForbiddenCharsKeyPress(key, txtSoundComment); }

void TForm1::lblShowSaveFileMouseEnter() { lblShowSaveFile->SetActive(true); }

void TForm1::lblShowSaveFileMouseLeave() {
    lblShowSaveFile->SetActive(false);
    lblShowSaveFile->SetCaption(lblShowSaveFile->Caption());
}

}  // namespace rova
