// Ripping the ticked tracks: the checks before the rip, the rows' marks, the rip dialog, stopping.
#include <malloc.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>

#include "app/DefaultFolders.h"
#include "app/FileNameChars.h"
#include "app/Main.h"
#include "app/ModalUnit.h"
#include "app/ScopedFlag.h"
#include "audio/RipMessages.h"
#include "bass/TrackMarkIcons.h"
#include "bass/bass_funktions.h"
#include "platform/MessageService.h"
#include "platform/SystemMixer.h"

namespace rova {

namespace {

bool Ticked(const QTreeWidgetItem* row) {
    return row->checkState(0) == Qt::Checked;
}

QString DataTrackQuestion(int track) {
    return QString::fromStdString(DataTrackText(track)) +
           QStringLiteral(
               "\r\nEs kann sein das es sich um eine selbstgebrannte CD handelt. In dem Fall klicken Sei auf "
               "Ignorieren\r\num mit dem rippen fortzufahren, andernfalls brechen Sie den Vorgang ab.");
}

// Rows are found by their track; they stay as they are while the rip runs (a disc change waits for
// its end).
QTreeWidgetItem* RowOf(TForm1& form, int track) {
    return form.CdTracksGrid->topLevelItem(track - 1);
}

void MarkStoppedRow(TForm1& form, int track) {
    if (!RowOf(form, track)) return;
    form.MarkTrackRow(track - 1, tmStopped);
    form.CdTracksGrid->scrollToItem(RowOf(form, track));
}

// A file with sectors missing is no ripped track: its row stays ticked for another try.
void MarkRippedRow(TForm1& form, int track, int unreadableSectors) {
    if (!RowOf(form, track)) return;
    if (unreadableSectors) {
        MarkStoppedRow(form, track);
        ShowMessage(MessageKind::Warning,
                    QString::fromStdString(UnreadableSectorsText(track, unreadableSectors)));
        return;
    }
    form.MarkTrackRow(track - 1, tmRipped);
    RowOf(form, track)->setCheckState(0, Qt::Unchecked);
    form.CdTracksGrid->scrollToItem(RowOf(form, track));
}

DataTrackAnswer AskAboutDataTrack(TForm1& form, int track) {
    if (Messages().Show(MessageKind::Warning, DataTrackQuestion(track), MessageButtons::AbortIgnore) !=
        MessageAnswer::Abort)
        return DataTrackAnswer::Ignore;
    if (RowOf(form, track)) {
        form.MarkTrackRow(track - 1, tmStopped);
        RowOf(form, track)->setCheckState(0, Qt::Unchecked);
    }
    return DataTrackAnswer::Abort;
}

// With encoders at once the dialog stays and shows the whole rip; track after track it shows the
// track and closes at 100 %, while the sink still finishes its file. Beside the bar: the track of
// how many, the whole rip, the time gone and left, the read speed.
void ShowRipProgress(TForm1& form, const RipProgress& now, const QString& details) {
    if (!form.ActiveRip) return;
    form.Form2->SetRipDetails(details);
    if (!form.ActiveRip->TrackAfterTrack()) {
        form.Form2->SetRipProgress(now.wholePercent);
        return;
    }
    form.Form2->SetRipProgress(now.trackPercent);
    if (now.trackPercent == 100) form.Form2->EndRipProgress();
}

}  // namespace

void TForm1::btnStartRipClick() {
    // The page is locked while a rip runs; a press that still gets here starts no second rip.
    if (RipLoopRunning) return;
    RipCheckedTracks();
    if (DeviceChangedDuringRip) WMDeviceChange();
}

void TForm1::btnStopRipClick() {
    if (ActiveRip) ActiveRip->Cancel();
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
        ShowMessage(MessageKind::Error, QString::fromUtf8(kRipFolderMissingText));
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
    for (int row = 0; row < CdTracksGrid->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = CdTracksGrid->topLevelItem(row);
        if (!TitleCharsValid(item->text(0))) {
            MarkTrackRow(row, tmBadTitle);
            CdTracksGrid->scrollToItem(item);
            return;
        }
    }
    const std::optional<OutputFormat> format = FormatOfWindowIndex(RipFormatGroup->ItemIndex());
    if (!format) return;
    RipTickedRows(folder, *format);
}

void TForm1::RipTickedRows(const QString& folder, OutputFormat format) {
    RipSessionSettings settings;
    for (int row = 0; row < CdTracksGrid->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = CdTracksGrid->topLevelItem(row);
        const RipSessionTrack track{row + 1, item->text(0).toStdString()};
        if (Ticked(item)) {
            settings.tracks.push_back(track);
            MarkTrackRow(row, tmNone);
        } else if (TrackMarkOf(item, CdTrackGridImageList) == tmRipped) {
            settings.rippedBefore.push_back(track);
        }
    }
    settings.format = format;
    settings.tags = {txtCdAlbum->text().toStdString(), txtCdArtist->text().toStdString(),
                     txtCdYear->text().toStdString(), CdRipMp3BitRate->currentText().toInt(),
                     CdRipOggBitRate->value()};
    settings.tags.cover = CdCover;
    std::vector<RipTrackLength> lengths;
    for (const RipSessionTrack& track : settings.tracks) {
        const TCDTrackInfo info = CDRippIn->TrackInfo(track.number);
        lengths.push_back({track.number, info.Minutes * 60 + info.Seconds + info.Frames / 75.0});
    }
    const TRipProgressText progressText(std::move(lengths));
    settings.folder = folder.toStdString();
    settings.playlist = cbTempStringList->isChecked();
    settings.jobs = RipEncodersForThisMachine();
    settings.pauseBeforeTrackMs = 1000;

    const ScopedFlag ripping(RipLoopRunning);
    // Locked from the first track on, the pauses between tracks included, until the loop ends.
    DisableRipControls();
    {
        RipSession rip(*CDRippIn, std::move(settings), RowRipEvents(progressText));
        ActiveRip = &rip;
        const auto unlock = qScopeGuard([this] {
            ActiveRip = nullptr;
            Form2->EndRipProgress();
            EnableRipControls();
        });
        const RipSummary summary = rip.Run();
        if (!summary.playlistError.empty())
            ShowMessage(MessageKind::Error, QString::fromStdString(summary.playlistError));
        // The files carry the cover anyway: a note that passes.
        if (!summary.coverNote.empty())
            PopupInfo->ShowNotice(QStringLiteral(" Cover"), QString::fromStdString(summary.coverNote), 10);
    }
    // Each encoder's thread left a heap arena of its own behind; the window keeps running long
    // after the rip, so their free pages go back to the system now.
    malloc_trim(0);
}

RipSessionEvents TForm1::RowRipEvents(const TRipProgressText& progressText) {
    RipSessionEvents events;
    QElapsedTimer clock;
    clock.start();
    events.trackStarted = [this](int track, const std::string& title) {
        CurrentTrack = track - 1;
        if (ActiveRip && ActiveRip->TrackAfterTrack()) Form2->SetRipProgress(0);
        Form2->ShowRipProgress(QString::fromStdString(title));
    };
    events.progress = [this, &progressText, clock](const RipProgress& now) {
        ShowRipProgress(*this, now, progressText.Text(now, clock.elapsed() / 1000.0));
    };
    events.trackFinished = [this](int track, int unreadable) { MarkRippedRow(*this, track, unreadable); };
    events.trackFailed = [this](int track, const std::string& error, bool) {
        ShowMessage(MessageKind::Warning, QString::fromStdString(error));
        MarkStoppedRow(*this, track);
    };
    events.trackCancelled = [this](int track) { MarkStoppedRow(*this, track); };
    events.dataTrack = [this](int track) { return AskAboutDataTrack(*this, track); };
    return events;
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
