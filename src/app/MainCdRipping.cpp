// Ripping the ticked tracks one after the other, the rip dialog's progress, stopping, the playlist.
#include <QFileInfo>
#include <QScopeGuard>

#include "app/DefaultFolders.h"
#include "app/FileNameChars.h"
#include "app/Main.h"
#include "app/ModalUnit.h"
#include "app/ScopedFlag.h"
#include "app/WaitPumping.h"
#include "audio/FileCreateError.h"
#include "audio/RipMessages.h"
#include "audio/RipNaming.h"
#include "audio/RipTrackSetup.h"
#include "bass/TrackMarkIcons.h"
#include "bass/bass_funktions.h"
#include "platform/MainThread.h"
#include "platform/MessageService.h"
#include "platform/SystemMixer.h"

namespace rova {

namespace {

bool Ticked(const QTreeWidgetItem* row) {
    return row->checkState(0) == Qt::Checked;
}

QString DataTrackQuestion(int track) {
    return QStringLiteral(
               "Track Nr. %1 als Daten- und nicht als Audio- Spur erkannt!\r\n"
               "Es kann sein das es sich um eine selbstgebrannte CD handelt. In dem Fall klicken Sei auf "
               "Ignorieren\r\n"
               "um mit dem rippen fortzufahren, andernfalls brechen Sie den Vorgang ab.")
        .arg(track);
}

}  // namespace

void TForm1::btnStartRipClick() {
    // The page is locked while a rip runs; a press that still gets here starts no second rip.
    if (RipLoopRunning) return;
    RipCheckedTracks();
    if (DeviceChangedDuringRip) WMDeviceChange();
}

void TForm1::btnStopRipClick() {
    if (ActiveOutput) ActiveOutput->Stop();
    RipCancelled = true;
    // A running rip unlocks the page once its loop has ended.
    if (RipLoopRunning)
        btnStopRip->setEnabled(false);
    else
        EnableRipControls();
}

void TForm1::RipCheckedTracks() {
    const QString folder = IncludeTrailingPathDelimiter(txtCdAusgabeOrdner->text());
    if (folder.isEmpty()) {
        ShowMessage(MessageKind::Information, QStringLiteral("Bitte das Zielverzeichnis angeben!"));
        txtCdAusgabeOrdner->setFocus();
        return;
    }
    CreateDefaultFolder(folder);
    if (!QFileInfo(folder).isDir()) {
        ShowMessage(MessageKind::Error,
                    QStringLiteral("Das angegebene Zielverzeichnis existiert nicht.\r\nVielleicht "
                                   "wurde es zwischenzeitlich gelöscht oder umbenannt."));
        txtCdAusgabeOrdner->setFocus();
        return;
    }
    if (!AnyTrackChecked()) {
        ShowMessage(MessageKind::Information, QStringLiteral("Sie haben nichts ausgewählt!"));
        CdTracksGrid->setFocus();
        return;
    }
    if (bass::CdPlaying) {
        ShowMessage(MessageKind::Warning, QStringLiteral("Bitte stoppen Sie zuerst den CD Player!"));
        return;
    }
    const int rows = CdTracksGrid->topLevelItemCount();
    for (int row = 0; row < rows; ++row) {
        QTreeWidgetItem* item = CdTracksGrid->topLevelItem(row);
        if (!TitleCharsValid(item->text(0))) {
            MarkTrackRow(row, tmBadTitle);
            CdTracksGrid->scrollToItem(item);
            return;
        }
    }

    const ScopedFlag ripping(RipLoopRunning);
    // Locked from the first track on, the pauses between tracks included, until the loop ends.
    DisableRipControls();
    const auto unlock = qScopeGuard([this] { EnableRipControls(); });
    RipCancelled = false;
    RipFolderRefused = false;
    for (int row = 0; row < rows; ++row)
        if (Ticked(CdTracksGrid->topLevelItem(row))) MarkTrackRow(row, tmNone);
    int previousRow = -1;
    for (int row = 0; row < CdTracksGrid->topLevelItemCount(); ++row) {
        if (!Ticked(CdTracksGrid->topLevelItem(row)) || RipCancelled) continue;
        const int track = row + 1;
        WaitPumping(1000);
        SettleRippedTrack(previousRow);
        // A stop pressed during the pause ends the rip as well; rows rebuilt meanwhile end it too.
        QTreeWidgetItem* item = CdTracksGrid->topLevelItem(row);
        if (RipCancelled || !item) break;
        const bool dataTrack = CDRippIn->TrackInfo(track).IsData != 0;
        if (dataTrack && Messages().Show(MessageKind::Warning, DataTrackQuestion(track),
                                         MessageButtons::AbortIgnore) == MessageAnswer::Abort) {
            MarkTrackRow(row, tmStopped);
            item->setCheckState(0, Qt::Unchecked);
            return;
        }
        const QString title = item->text(0);
        Form2->lblFormModal->setText(QStringLiteral("Ripp: ") + title);
        CDRippIn->SetStartTrack(track);
        CDRippIn->SetEndTrack(track);
        CDRippIn->SetForceDataTracks(dataTrack);

        const int format = RipFormatGroup->ItemIndex();
        if (format < 0 || format > 2) return;
        const char* const extensions[] = {".mp3", ".ogg", ".wav"};
        TACSFileOut* sink = FileSinks()[format];
        RipFileExt = QString::fromLatin1(extensions[format]);
        RipRunning = true;
        ActiveOutput = sink;
        WaitUntilRunHandled(sink);
        const std::string path = (folder + QString::fromStdString(RipFileName(track, title.toStdString(),
                                                                              RipFileExt.toStdString())))
                                     .toStdString();
        SetUpRipSink(*sink, path, track, title.toStdString(),
                     {txtCdAlbum->text().toStdString(), txtCdArtist->text().toStdString(),
                      txtCdYear->text().toStdString(), CdRipMp3BitRate->currentText().toInt(),
                      CdRipOggBitRate->value()});
        CurrentTrack = row;
        previousRow = row;
        // A failure belongs to the track it happened in.
        RipTrackFailed = false;
        ++FileRunsStarted;
        sink->Run();
        if (!RipTrackFailed) {
            RipDialogLocked = true;
            Form2->ShowRipProgress();
        } else {
            // The sink failed while starting; its row is marked and the next one is ripped.
            RipTrackFailed = false;
        }
    }
    SettleRippedTrack(previousRow);
    // A folder that takes no file takes no playlist either.
    if (cbTempStringList->isChecked() && !RipFolderRefused) WriteRipPlaylist();
}

void TForm1::RipTrackFailedWith(const std::exception& failure) {
    ShowMessage(MessageKind::Warning, SinkFailureText(failure));
    if (QTreeWidgetItem* row = CdTracksGrid->topLevelItem(CurrentTrack)) {
        row->setIcon(0, CdTrackGridImageList.value(tmStopped));
        CdTracksGrid->scrollToItem(row);
    }
    CDRippIn->ResetInput();
    RipTrackFailed = true;
    if (RipFailureEndsRip(failure)) {
        RipFolderRefused = true;
        RipCancelled = true;
    }
}

void TForm1::SettleRippedTrack(int row) {
    if (row < 0) return;
    // The dialog closes at 100 % while the sink still finishes its file; its completion (or
    // failure) marks the row.
    PumpUntil([this] { return FileRunsHandled >= FileRunsStarted; });
    const int unreadable = CDRippIn->UnreadableSectors();
    // The rows may have been rebuilt meanwhile (a disc change).
    const QTreeWidgetItem* item = CdTracksGrid->topLevelItem(row);
    if (!item || TrackMarkOf(item, CdTrackGridImageList) != tmRipped || unreadable == 0) return;
    MarkTrackRow(row, tmStopped);
    CdTracksGrid->topLevelItem(row)->setCheckState(0, Qt::Checked);
    ShowMessage(
        MessageKind::Warning,
        QStringLiteral("Track Nr. %1: %2 Sektoren konnten auch nach mehreren Leseversuchen nicht gelesen "
                       "werden.\r\nDie Datei ist unvollständig.")
            .arg(row + 1)
            .arg(unreadable));
}

void TForm1::RipProgress(TACSOutput* sink) {
    if (!RipRunning) {
        // A recording: the volume slider follows the system's wave volume.
        if (const int volume = WaveVolume(); volume >= 0) tbWaveVolume->setValue(volume);
        return;
    }
    if (!Form2) return;
    Form2->CdRippProgress->setValue(sink->Progress());
    if (Form2->CdRippProgress->value() == 100) {
        RipDialogLocked = false;
        Form2->close();
    }
}

void TForm1::MP3Out1Progress(TComponent*) {
    RipProgress(MP3Out1);
}
void TForm1::VorbisOut1Progress(TComponent*) {
    RipProgress(VorbisOut1);
}
void TForm1::WaveOut1Progress(TComponent*) {
    RipProgress(WaveOut1);
}

void TForm1::WriteRipPlaylist() {
    WaitPumping(1200);
    std::vector<std::string> fileNames;
    for (int row = 0; row < CdTracksGrid->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = CdTracksGrid->topLevelItem(row);
        if (TrackMarkOf(item, CdTrackGridImageList) == tmRipped)
            fileNames.push_back(RipFileName(row + 1, item->text(0).toStdString(), RipFileExt.toStdString()));
    }
    const QString name = QString::fromStdString(RipPlaylistFileName(
        RipFileExt.toStdString(), txtCdAlbum->text().toStdString(), txtCdArtist->text().toStdString()));
    const QString path = IncludeTrailingPathDelimiter(txtCdAusgabeOrdner->text()) + name;
    if (!WriteRipPlaylistFile(path.toStdString(), fileNames))
        ShowMessage(MessageKind::Error,
                    QStringLiteral("Die Playlist \"%1\" konnte nicht geschrieben werden.").arg(path));
}

}  // namespace rova
