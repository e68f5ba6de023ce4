// The CD page's drives, track rows and page state.
#include <QSignalBlocker>

#include "app/DriveReadOffset.h"
#include "app/IsUserAdmin.h"
#include "app/Main.h"
#include "app/ModalUnit.h"
#include "bass/bass_funktions.h"

namespace rova {

namespace {

// Lists the CD drives, builds the track rows and keeps the page's controls in step with drive,
// disc, format and rip. CdPageShow fills the drive list once and cbShowCdDrivesChange follows a
// new choice; both point CDRippIn at a drive, call bass::CD_LOAD and end in FillCdTrackGrid, which
// reads the tracks afresh. CDRippIn's current drive is shared state: track count, track info and
// drive name are all asked of it, so it has to be set first. The rip controller locks and unlocks
// the page through DisableRipControls and EnableRipControls.
void SetEnabled(std::initializer_list<QWidget*> controls, bool enabled) {
    for (QWidget* control : controls) control->setEnabled(enabled);
}

}  // namespace

// The track number counts from 1, as on the disc, while rows count from 0. TrackInfo is asked
// before the row is added, so a track it throws on leaves no half-filled row behind.
void TForm1::AddTrackRow(const QString& title, int track) {
    const TCDTrackInfo info = CDRippIn->TrackInfo(track);
    CdTracks->AddTrack({.number = track,
                        .title = title,
                        .minutes = info.Minutes,
                        .seconds = info.Seconds,
                        .dataTrack = info.IsData != 0});
}

void TForm1::BindCdPageHandlers() {
    connect(cbShowCdDrives, &QComboBox::currentIndexChanged, this,
            Guarded(cbShowCdDrives, [this] { cbShowCdDrivesChange(); }));
    connect(RipFormatGroup, &TRadioGroup::Clicked, this,
            Guarded(RipFormatGroup, [this] { RipFormatGroupClick(); }));
    connect(txtCdAusgabeOrdner, &TButtonEdit::ButtonClicked, this,
            Guarded(txtCdAusgabeOrdner, [this] { txtCdAusgabeOrdnerButtonClick(); }));
    connect(checkAll, &QAction::triggered, this, Guarded(CdTracksGrid, [this] { checkAllClick(); }));
    connect(CheckAllClear, &QAction::triggered, this,
            Guarded(CdTracksGrid, [this] { CheckAllClearClick(); }));
    connect(btnStartRip, &QPushButton::clicked, this, Guarded(btnStartRip, [this] { btnStartRipClick(); }));
    connect(btnStopRip, &QPushButton::clicked, this, Guarded(btnStopRip, [this] { btnStopRipClick(); }));
    BindFreeDbHandlers();
    bass::BindCdPlayerHandlers(BassControls());
}

// Unblocked, filling the list would fire currentIndexChanged, and cbShowCdDrivesChange would load
// a disc and refill the rows in the middle of the listing. The inner scope ends the blocking
// before the real load below.
void TForm1::CdPageShow() {
    {
        // Listing the drives is no choice of the user's.
        const QSignalBlocker quiet(cbShowCdDrives);
        cbShowCdDrives->clear();
        const int drives = CDRippIn->DriveCount();
        for (int drive = 0; drive < drives; ++drive) {
            // DriveName answers for the current drive, so each one is selected in turn. With three
            // drives the loop leaves drive 2 current, which is why drive 0 is selected again
            // afterwards; the blocked signal cannot do it.
            CDRippIn->SetCurrentDrive(drive);
            cbShowCdDrives->addItem(QString::fromStdString(CDRippIn->DriveName()).trimmed());
        }
        if (cbShowCdDrives->count() > 0) {
            cbShowCdDrives->setCurrentIndex(0);
            CDRippIn->SetCurrentDrive(0);
        }
    }
    // The FreeDB lookup asks the listed drive, not the start-up default letter.
    if (cbShowCdDrives->count() > 0) bass::CD_LOAD(BassControls());
    if (!IsUserAdmin() && cbShowCdDrives->count() == 0)
        PopupInfo->ShowNotice(
            QStringLiteral(" Warnung!"),
            QStringLiteral("Sie besitzen auf diesem System keine Admin- Rechte. Möglicherweise wird "
                           "Ihr CD/DVD Laufwerk nicht richtig erkannt.Was Sie dagegen tun können, "
                           "erfahren Sie in der FAQ auf rova-recorder.de"),
            15);
    FillCdTrackGrid();
}

// The player is stopped before its rows vanish, and everything belonging to the last disc (fields,
// cover, matches) is dropped even when the new disc yields no track.
void TForm1::FillCdTrackGrid() {
    if (CdPlayer().Playing()) bass::CdPlayerStop(BassControls());
    CdTracks->Clear();
    txtCdAlbum->clear();
    txtCdArtist->clear();
    txtCdYear->clear();
    ClearCdCover();
    if (Form2) Form2->ClearMatches();
    // Painting is held back while the rows arrive; the second call must follow on the normal way
    // out, or the grid stays frozen.
    CdTracksGrid->setUpdatesEnabled(false);
    const int tracks = CDRippIn->TrackCount();
    for (int track = 1; track <= tracks; ++track) AddTrackRow(QStringLiteral("Titel"), track);
    CdTracksGrid->setUpdatesEnabled(true);
    // Has to come after the rows are added, since the status is judged from the rows in CdTracks.
    ShowCdStatus();
    if (tracks > 0) {
        ReadOffset->ShowDrive(QString::fromStdString(CDRippIn->DriveName()));
        FillFromCdText();
        // With cbRecordTest ticked the start button is left as it is instead of being enabled.
        if (!cbRecordTest->isChecked()) btnStartRip->setEnabled(true);
        SetEnabled({txtCdAlbum, txtCdArtist, txtCdYear, txtCdAusgabeOrdner, cbTempStringList, cbReplayGain,
                    cbAccurateRip, ReadOffset->seReadOffset, FreeDbPanel},
                   true);
        // The proxy fields follow cbUseProxy here as they do in cbUseProxyClick, so a new disc
        // does not open them for typing while no proxy is used.
        if (!cbUseProxy->isChecked())
            SetEnabled({txtProxyServer, txtProxyUserName, txtProxyPort, txtProxyPasswort}, false);
        SetEnabled({RipFormatGroup, CdRipMp3BitRate, CdRipOggBitRate, CdRipFlacLevel, CdRipOpusBitRate, PanelCdTracks},
                   true);
    } else {
        // btnStopRip is switched off here but not on in the branch above: DisableRipControls
        // enables it when a rip starts.
        SetEnabled({btnStartRip, btnStopRip, CdPlayerPanel, txtCdAlbum, txtCdArtist, txtCdYear, txtCdAusgabeOrdner,
                    cbTempStringList, cbReplayGain, cbAccurateRip, ReadOffset->seReadOffset, FreeDbPanel,
                    RipFormatGroup, CdRipMp3BitRate, CdRipOggBitRate, CdRipFlacLevel, CdRipOpusBitRate,
                    PanelCdTracks},
                   false);
    }
}

// The list index serves as the drive index, which holds because CdPageShow adds the drives in
// CDRippIn's order. The load comes before the refill, as FillFromCdText opens the drive by the
// lookup's drive letter.
void TForm1::cbShowCdDrivesChange() {
    CDRippIn->SetCurrentDrive(cbShowCdDrives->currentIndex());
    bass::CD_LOAD(BassControls());
    FillCdTrackGrid();
}

// The order is a contract with the owners array in RipFormatGroupClick, which pairs both by index.
std::vector<QWidget*> TForm1::RipQualityControls() const {
    return {CdRipMp3BitRate, CdRipOggBitRate, CdRipFlacLevel, CdRipOpusBitRate};
}

void TForm1::RipFormatGroupClick() {
    const std::optional<OutputFormat> format = FormatOfWindowIndex(RipFormatGroup->ItemIndex());
    // A selection that maps to no format leaves title, hint and visible control as they were.
    if (!format) return;
    // Each format shows its own quality control (in the order of the formats), or none.
    const std::vector<QWidget*> qualities = RipQualityControls();
    const OutputFormat owners[] = {OutputFormat::Mp3, OutputFormat::OggVorbis, OutputFormat::Flac,
                                   OutputFormat::Opus};
    // For Flac only index 2 matches, so CdRipFlacLevel shows and the other three hide; Wav matches
    // no owner and hides all four. The loop runs over the controls, so a fifth one needs its owner
    // in the array or the read goes past the end.
    for (size_t i = 0; i < qualities.size(); ++i) qualities[i]->setVisible(owners[i] == *format);
    if (*format == OutputFormat::Wav) {
        RipFormatGroup->setTitle(QStringLiteral("16 Bit - 44100Hz - Stereo"));
        RipFormatGroup->setToolTip(QStringLiteral("WAVE Aufnahme in:\r\n16 Bit - 44100hz - Stereo"));
    } else {
        RipFormatGroup->setTitle(QStringLiteral("Ripp- Format: ") + RipFormatGroup->Items().at(WindowIndex(*format)));
        RipFormatGroup->setToolTip(QString());
    }
}

void TForm1::txtCdAusgabeOrdnerButtonClick() {
    // A cancelled dialog keeps the folder. A folder typed by hand gets its delimiter later, in
    // RipCheckedTracks.
    if (SelectDirectoryDialog->Execute(this))
        txtCdAusgabeOrdner->setText(IncludeTrailingPathDelimiter(SelectDirectoryDialog->Directory()));
}

void TForm1::ShowCdStatus() {
    const bool audio = CdTracks->AnyAudioTrack();
    if (cbShowCdDrives->count() == 0)
        lblCdStatus->setText(QStringLiteral("Kein CD-Laufwerk gefunden"));
    else if (!audio)
        lblCdStatus->setText(QStringLiteral("Keine Audio-CD im Laufwerk"));
    // The label is hidden when a drive and an audio track are there, so its old text may stay. A
    // disc with data tracks alone has rows but still counts as no audio CD.
    lblCdStatus->setVisible(cbShowCdDrives->count() == 0 || !audio);
}

// Data tracks are ticked one by one, and then asked about before the rip.
void TForm1::checkAllClick() {
    CdTracks->TickAllAudio();
}

void TForm1::CheckAllClearClick() {
    CdTracks->UntickAll();
}

// The drive list is locked because another choice would switch CDRippIn and clear the rows a rip
// is working through. cbTempStringList and cbReplayGain stay usable: RipCheckedTracks has read
// them before the rip begins.
void TForm1::DisableRipControls() {
    btnStartRip->setEnabled(false);
    btnStopRip->setEnabled(true);
    SetEnabled({CdPlayerPanel, txtCdAlbum, txtCdArtist, txtCdYear, FreeDbPanel, RipFormatGroup, CdRipMp3BitRate,
                CdRipOggBitRate, CdRipFlacLevel, CdRipOpusBitRate, cbShowCdDrives, txtCdAusgabeOrdner,
                cbAccurateRip, ReadOffset->seReadOffset},
               false);
}

// Reached at the end of a rip through the view's UnlockRipControls, and from btnStopRipClick when
// no rip is running.
void TForm1::EnableRipControls() {
    btnStartRip->setEnabled(true);
    btnStopRip->setEnabled(false);
    SetEnabled({txtCdAlbum, txtCdArtist, txtCdYear, FreeDbPanel, RipFormatGroup, CdRipMp3BitRate,
                CdRipOggBitRate, CdRipFlacLevel, CdRipOpusBitRate, cbShowCdDrives, txtCdAusgabeOrdner,
                cbAccurateRip, ReadOffset->seReadOffset},
               true);
}

bool TForm1::AnyTrackChecked() {
    return CdTracks->AnyTicked();
}

}  // namespace rova
