// Ripping the ticked tracks: the window's side of the rip controller (its dialog, its controls),
// starting and stopping.
#include "app/DriveReadOffset.h"
#include "app/EventWatch.h"
#include "app/Main.h"
#include "app/ModalUnit.h"
#include "bass/bass_funktions.h"
#include "platform/SystemMixer.h"

namespace rova {

namespace {

// The rip shown in the dialog TForm2 and on the CD page.
class WindowRipView : public TRipView {
public:
    explicit WindowRipView(TForm1& form) : FForm(form) {}

    void LockRipControls() override { FForm.DisableRipControls(); }
    void UnlockRipControls() override { FForm.EnableRipControls(); }
    void ShowRipProgress(const QString& title) override { FForm.Form2->ShowRipProgress(title); }
    void SetRipProgress(int percent) override { FForm.Form2->SetRipProgress(percent); }
    void SetRipDetails(const QString& details) override { FForm.Form2->SetRipDetails(details); }
    void EndRipProgress() override { FForm.Form2->EndRipProgress(); }
    void FocusFolder() override { FForm.txtCdAusgabeOrdner->setFocus(); }
    void FocusTracks() override { FForm.CdTracksGrid->setFocus(); }
    void ShowTrackRow(int row) override {
        FForm.CdTracksGrid->scrollTo(FForm.CdTracks->index(row, TrackListModel::TitleColumn));
    }
    void ShowNote(const QString& title, const QString& note) override {
        FForm.PopupInfo->ShowNotice(title, note, 10);
    }

private:
    TForm1& FForm;
};

}  // namespace

void TForm1::CreateRipper() {
    Ripper = std::make_unique<TRipController>(*CdTracks, *CDRippIn, std::make_unique<WindowRipView>(*this));
    // Closing the window ends a rip as "Abbrechen" does; the close then finishes the track's file.
    new EventWatch(this, QEvent::Close, [this] {
        if (Ripper->Running()) Form2->btnCencelModalClick();
    });
}

void TForm1::btnStartRipClick() {
    // The page is locked while a rip runs; a press that still gets here starts no second rip.
    if (Ripper->Running()) return;
    RipCheckedTracks();
    if (Ripper->TakePutOffDeviceChange()) WMDeviceChange();
}

void TForm1::btnStopRipClick() {
    Ripper->Cancel();
    // A running rip unlocks the page once its loop has ended.
    if (Ripper->Running())
        btnStopRip->setEnabled(false);
    else
        EnableRipControls();
}

void TForm1::RipCheckedTracks() {
    Ripper->Rip({.folder = IncludeTrailingPathDelimiter(txtCdAusgabeOrdner->text()),
                 .format = FormatOfWindowIndex(RipFormatGroup->ItemIndex()),
                 .tags = {txtCdAlbum->text().toStdString(), txtCdArtist->text().toStdString(),
                          txtCdYear->text().toStdString(), CdRipMp3BitRate->currentText().toInt(),
                          CdRipOggBitRate->value(), CdRipFlacLevel->value(),
                          CdRipOpusBitRate->currentText().toInt(), CdCover},
                 .playlist = cbTempStringList->isChecked(),
                 .playerRunning = CdPlayer().Playing(),
                 .replayGain = cbReplayGain->isChecked(),
                 .verify = cbAccurateRip->isChecked(),
                 .readOffset = ReadOffset->Offset()});
}

void TForm1::FollowWaveVolume() {
    if (const int volume = WaveVolume(); volume >= 0) tbWaveVolume->setValue(volume);
}

void TForm1::MP3Out1Progress(TComponent*) {
    FollowWaveVolume();
}
void TForm1::VorbisOut1Progress(TComponent*) {
    FollowWaveVolume();
}
void TForm1::WaveOut1Progress(TComponent*) {
    FollowWaveVolume();
}

}  // namespace rova
