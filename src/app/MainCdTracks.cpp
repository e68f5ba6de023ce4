// The CD page's drives, track rows and page state.
#include <QSignalBlocker>

#include "app/EventWatch.h"
#include "app/IsUserAdmin.h"
#include "app/Main.h"
#include "app/ModalUnit.h"
#include "bass/TrackMarkIcons.h"
#include "bass/bass_funktions.h"

namespace rova {

namespace {

// "0:59", "4:07", "10:05".
QString TrackTime(int minutes, int seconds) {
    return QString::asprintf(seconds <= 9 ? "%d:0%d" : "%d:%d", minutes, seconds);
}

QString TrackNumber(int track) {
    return QString::asprintf(track <= 9 ? "0%d" : "%d", track);
}

void SetEnabled(std::initializer_list<QWidget*> controls, bool enabled) {
    for (QWidget* control : controls) control->setEnabled(enabled);
}

// Whether a row is a data track (beside its mark, which lives in Qt::UserRole).
constexpr int kDataTrackRole = Qt::UserRole + 1;

// A data track's row reads as one, to the eye and to a screen reader.
void ShowAsDataTrack(QTreeWidgetItem* row) {
    static const QString hint = QStringLiteral("Datenspur: keine Audio-Spur");
    row->setData(0, kDataTrackRole, true);
    QFont italic = row->font(0);
    italic.setItalic(true);
    for (int column = 0; column < row->columnCount(); ++column) {
        row->setFont(column, italic);
        row->setForeground(column, row->treeWidget()->palette().brush(QPalette::Disabled, QPalette::Text));
        row->setToolTip(column, hint);
        row->setData(column, Qt::AccessibleDescriptionRole, hint);
    }
}

bool IsDataTrackRow(const QTreeWidgetItem* row) {
    return row->data(0, kDataTrackRole).toBool();
}

}  // namespace

void TForm1::AddTrackRow(const QString& title, int track) {
    const TCDTrackInfo info = CDRippIn->TrackInfo(track);
    auto* row =
        new QTreeWidgetItem(CdTracksGrid, {title, TrackNumber(track), TrackTime(info.Minutes, info.Seconds)});
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    row->setCheckState(0, Qt::Unchecked);
    SetTrackMark(row, CdTrackGridImageList, tmNone);
    if (info.IsData) ShowAsDataTrack(row);
}

void TForm1::BindCdPageHandlers() {
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == CdPage) RunGuarded(CdPage, [this] { CdPageShow(); });
    });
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
    MP3Out1->OnProgress = [this](TComponent* sender) { MP3Out1Progress(sender); };
    VorbisOut1->OnProgress = [this](TComponent* sender) { VorbisOut1Progress(sender); };
    WaveOut1->OnProgress = [this](TComponent* sender) { WaveOut1Progress(sender); };
    // Closing the window ends a rip as "Abbrechen" does; the close then finishes the track's file.
    new EventWatch(this, QEvent::Close, [this] {
        if (RipLoopRunning) Form2->btnCencelModalClick();
    });
    BindFreeDbHandlers();
}

void TForm1::CdPageShow() {
    {
        // Listing the drives is no choice of the user's.
        const QSignalBlocker quiet(cbShowCdDrives);
        cbShowCdDrives->clear();
        const int drives = CDRippIn->DriveCount();
        for (int drive = 0; drive < drives; ++drive) {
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

void TForm1::FillCdTrackGrid() {
    if (bass::CdPlaying) bass::CdPlayerStop(BassControls());
    CdTracksGrid->clear();
    txtCdAlbum->clear();
    txtCdArtist->clear();
    txtCdYear->clear();
    ClearCdCover();
    if (Form2) Form2->ClearMatches();
    CdTracksGrid->setUpdatesEnabled(false);
    const int tracks = CDRippIn->TrackCount();
    for (int track = 1; track <= tracks; ++track) AddTrackRow(QStringLiteral("Titel"), track);
    CdTracksGrid->setUpdatesEnabled(true);
    ShowCdStatus();
    if (tracks > 0) {
        FillFromCdText();
        if (!cbRecordTest->isChecked()) btnStartRip->setEnabled(true);
        SetEnabled({txtCdAlbum, txtCdArtist, txtCdYear, txtCdAusgabeOrdner, cbTempStringList, FreeDbPanel},
                   true);
        if (!cbUseProxy->isChecked())
            SetEnabled({txtProxyServer, txtProxyUserName, txtProxyPort, txtProxyPasswort}, false);
        SetEnabled({RipFormatGroup, CdRipMp3BitRate, CdRipOggBitRate, PanelCdTracks}, true);
    } else {
        SetEnabled(
            {btnStartRip, btnStopRip, CdPlayerPanel, txtCdAlbum, txtCdArtist, txtCdYear, txtCdAusgabeOrdner,
             cbTempStringList, FreeDbPanel, RipFormatGroup, CdRipMp3BitRate, CdRipOggBitRate, PanelCdTracks},
            false);
    }
}

void TForm1::cbShowCdDrivesChange() {
    CDRippIn->SetCurrentDrive(cbShowCdDrives->currentIndex());
    bass::CD_LOAD(BassControls());
    FillCdTrackGrid();
}

void TForm1::RipFormatGroupClick() {
    switch (RipFormatGroup->ItemIndex()) {
        case 0:
            CdRipMp3BitRate->setVisible(true);
            CdRipOggBitRate->setVisible(false);
            RipFormatGroup->setTitle(QStringLiteral("Ripp- Format: MP3"));
            RipFormatGroup->setToolTip(QString());
            break;
        case 1:
            CdRipMp3BitRate->setVisible(false);
            CdRipOggBitRate->setVisible(true);
            RipFormatGroup->setTitle(QStringLiteral("Ripp- Format: OGG"));
            RipFormatGroup->setToolTip(QString());
            break;
        case 2:
            CdRipMp3BitRate->setVisible(false);
            CdRipOggBitRate->setVisible(false);
            RipFormatGroup->setTitle(QStringLiteral("16 Bit - 44100Hz - Stereo"));
            RipFormatGroup->setToolTip(QStringLiteral("WAVE Aufnahme in:\r\n16 Bit - 44100hz - Stereo"));
            break;
        default:
            break;
    }
}

void TForm1::txtCdAusgabeOrdnerButtonClick() {
    if (SelectDirectoryDialog->Execute(this))
        txtCdAusgabeOrdner->setText(IncludeTrailingPathDelimiter(SelectDirectoryDialog->Directory()));
}

void TForm1::ShowCdStatus() {
    bool audio = false;
    for (int row = 0; row < CdTracksGrid->topLevelItemCount(); ++row)
        audio = audio || !IsDataTrackRow(CdTracksGrid->topLevelItem(row));
    if (cbShowCdDrives->count() == 0)
        lblCdStatus->setText(QStringLiteral("Kein CD-Laufwerk gefunden"));
    else if (!audio)
        lblCdStatus->setText(QStringLiteral("Keine Audio-CD im Laufwerk"));
    lblCdStatus->setVisible(cbShowCdDrives->count() == 0 || !audio);
}

// Data tracks are ticked one by one, and then asked about before the rip.
void TForm1::checkAllClick() {
    for (int row = 0; row < CdTracksGrid->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = CdTracksGrid->topLevelItem(row);
        if (!IsDataTrackRow(item)) item->setCheckState(0, Qt::Checked);
    }
}

void TForm1::CheckAllClearClick() {
    for (int row = 0; row < CdTracksGrid->topLevelItemCount(); ++row)
        CdTracksGrid->topLevelItem(row)->setCheckState(0, Qt::Unchecked);
}

void TForm1::DisableRipControls() {
    btnStartRip->setEnabled(false);
    btnStopRip->setEnabled(true);
    SetEnabled({CdPlayerPanel, txtCdAlbum, txtCdArtist, txtCdYear, FreeDbPanel, RipFormatGroup,
                CdRipMp3BitRate, CdRipOggBitRate, cbShowCdDrives, txtCdAusgabeOrdner},
               false);
}

void TForm1::EnableRipControls() {
    btnStartRip->setEnabled(true);
    btnStopRip->setEnabled(false);
    SetEnabled({txtCdAlbum, txtCdArtist, txtCdYear, FreeDbPanel, RipFormatGroup, CdRipMp3BitRate,
                CdRipOggBitRate, cbShowCdDrives, txtCdAusgabeOrdner},
               true);
}

bool TForm1::AnyTrackChecked() {
    for (int row = 0; row < CdTracksGrid->topLevelItemCount(); ++row)
        if (CdTracksGrid->topLevelItem(row)->checkState(0) == Qt::Checked) return true;
    return false;
}

void TForm1::MarkTrackRow(int row, int mark) {
    if (QTreeWidgetItem* item = CdTracksGrid->topLevelItem(row))
        SetTrackMark(item, CdTrackGridImageList, mark);
}

}  // namespace rova
