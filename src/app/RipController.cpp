#include "app/RipController.h"

#include <malloc.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <utility>

#include "CdDriveList.h"
#include "app/DefaultFolders.h"
#include "app/RipProgressText.h"
#include "app/ScopedFlag.h"
#include "app/TrackListModel.h"
#include "audio/ACS_CDROM.h"
#include "audio/RipMessages.h"
#include "platform/CdToc.h"
#include "platform/MessageService.h"
#include "tags/RipReplayGain.h"
#include "verify/DriveToc.h"
#include "verify/RipVerifier.h"

namespace rova {

namespace {

QString DataTrackQuestion(int track) {
    return QString::fromStdString(DataTrackText(track)) +
           QStringLiteral(
               "\r\nEs kann sein das es sich um eine selbstgebrannte CD handelt. In dem Fall klicken Sei auf "
               "Ignorieren\r\num mit dem rippen fortzufahren, andernfalls brechen Sie den Vorgang ab.");
}

}  // namespace

TRipController::TRipController(TrackListModel& tracks, TCDIn& cd, std::unique_ptr<TRipView> view)
    : FTracks(tracks), FCd(cd), FView(std::move(view)) {}

TRipController::~TRipController() = default;

void TRipController::Rip(const TRipRequest& request) {
    if (!ChecksPassed(request)) return;
    RipTickedRows(request, *request.format);
}

bool TRipController::ChecksPassed(const TRipRequest& request) {
    if (request.folder.isEmpty()) {
        ShowMessage(MessageKind::Information, QStringLiteral("Bitte das Zielverzeichnis angeben!"));
        FView->FocusFolder();
        return false;
    }
    CreateDefaultFolder(request.folder);
    if (!QFileInfo(request.folder).isDir()) {
        ShowMessage(MessageKind::Error, QString::fromUtf8(kRipFolderMissingText));
        FView->FocusFolder();
        return false;
    }
    if (!FTracks.AnyTicked()) {
        ShowMessage(MessageKind::Information, QStringLiteral("Sie haben nichts ausgewählt!"));
        FView->FocusTracks();
        return false;
    }
    if (request.playerRunning) {
        ShowMessage(MessageKind::Warning, QStringLiteral("Bitte stoppen Sie zuerst den CD Player!"));
        return false;
    }
    if (const int row = FTracks.FirstUnusableTitle(); row >= 0) {
        FTracks.SetMark(row, tmBadTitle);
        FView->ShowTrackRow(row);
        return false;
    }
    return request.format.has_value();
}

RipSessionSettings TRipController::SettingsOfTickedRows(const TRipRequest& request, OutputFormat format) {
    RipSessionSettings settings;
    for (int row = 0; row < FTracks.Rows(); ++row) {
        const TrackListModel::Track& track = FTracks.At(row);
        const RipSessionTrack sessionTrack{row + 1, track.title.toStdString()};
        if (track.ticked) {
            settings.tracks.push_back(sessionTrack);
            FTracks.SetMark(row, tmNone);
            FTracks.SetVerdict(row, std::nullopt);
        } else if (track.mark == tmRipped) {
            settings.rippedBefore.push_back(sessionTrack);
        }
    }
    settings.format = format;
    settings.tags = request.tags;
    settings.folder = request.folder.toStdString();
    settings.playlist = request.playlist;
    settings.jobs = RipEncodersForThisMachine();
    settings.pauseBeforeTrackMs = 1000;
    return settings;
}

void TRipController::RipTickedRows(const TRipRequest& request, OutputFormat format) {
    RipSessionSettings settings = SettingsOfTickedRows(request, format);
    std::vector<RipTrackLength> lengths;
    for (const RipSessionTrack& track : settings.tracks) {
        const TCDTrackInfo info = FCd.TrackInfo(track.number);
        lengths.push_back({track.number, info.Minutes * 60 + info.Seconds + info.Frames / 75.0});
    }
    const TRipProgressText progressText(std::move(lengths));
    FCd.SetReadOffset(request.readOffset);
    const std::unique_ptr<verify::TRipVerifier> verifier = request.verify ? VerifierOf(settings) : nullptr;
    tags::TRipReplayGain replayGain(settings);
    RipSessionEvents events = Events(progressText);
    if (verifier) verifier->Watch(events);
    if (request.replayGain) replayGain.Watch(events);

    const ScopedFlag running(FRunning);
    FView->LockRipControls();
    bool verified = false;
    {
        RipSession rip(FCd, std::move(settings), std::move(events));
        FSession = &rip;
        const auto unlock = qScopeGuard([this] {
            FSession = nullptr;
            FView->EndRipProgress();
            FView->UnlockRipControls();
        });
        const RipSummary summary = rip.Run();
        for (const std::string& error : replayGain.WriteTags())
            ShowMessage(MessageKind::Warning, QString::fromStdString(error));
        if (!summary.playlistError.empty())
            ShowMessage(MessageKind::Error, QString::fromStdString(summary.playlistError));
        // The files carry the cover anyway: a note that passes.
        if (!summary.coverNote.empty())
            FView->ShowNote(QStringLiteral(" Cover"), QString::fromStdString(summary.coverNote));
        // The database is asked while the page is still locked; the window keeps answering meanwhile.
        if (verifier && !summary.stopped) {
            FVerdictLines.clear();
            verifier->Finish();
            verified = true;
        }
    }
    if (verified) TellVerification(*verifier);
    // Each encoder's thread left a heap arena of its own behind; the window keeps running long
    // after the rip, so their free pages go back to the system now.
    malloc_trim(0);
}

// The disc's table of contents as the drive reports it; without one the rip goes unchecked, and
// the user is told so.
std::unique_ptr<verify::TRipVerifier> TRipController::VerifierOf(const RipSessionSettings& settings) {
    const char letter = cd::DriveLetter(FCd.CurrentDrive());
    try {
        auto verifier = std::make_unique<verify::TRipVerifier>(
            settings, verify::ReadDriveToc(letter), std::string(1, letter) + ": " + FCd.DriveName(),
            FCd.ReadOffset());
        verifier->trackVerified = [this](const verify::RipTrackReport& track) { ShowVerdict(track); };
        return verifier;
    } catch (const ECdTocError& e) {
        ShowMessage(MessageKind::Warning,
                    QStringLiteral("Die Titel werden ohne AccurateRip-Prüfung gerippt: ") +
                        QString::fromUtf8(e.what()));
        return nullptr;
    }
}

void TRipController::ShowVerdict(const verify::RipTrackReport& track) {
    const int row = track.number - 1;
    if (row < FTracks.Rows()) FTracks.SetVerdict(row, track.verdict);
    FVerdictLines += QStringLiteral("\nTitel %1: %2").arg(track.number).arg(SpokenVerdict(track.verdict));
    FView->SetRipDetails(QStringLiteral("AccurateRip:") + FVerdictLines);
}

// The log and cue sheet are written first, so that they are there while the message is read; then
// one message for the whole rip, and a warning when the log or cue sheet could not be written.
void TRipController::TellVerification(const verify::TRipVerifier& verifier) {
    const std::string error = verifier.WriteLogAndCue();
    if (const std::string summary = verifier.Summary(); !summary.empty())
        ShowMessage(MessageKind::Information, QString::fromStdString(summary));
    if (!error.empty())
        ShowMessage(MessageKind::Warning,
                    QStringLiteral("Das Protokoll oder die Cue-Datei des Rips fehlt: ") +
                        QString::fromStdString(error));
}

RipSessionEvents TRipController::Events(const TRipProgressText& progressText) {
    RipSessionEvents events;
    QElapsedTimer clock;
    clock.start();
    events.trackStarted = [this](int track, const std::string& title) {
        FCurrentRow = track - 1;
        if (FSession && FSession->TrackAfterTrack()) FView->SetRipProgress(0);
        FView->ShowRipProgress(QString::fromStdString(title));
    };
    events.progress = [this, &progressText, clock](const RipProgress& now) {
        ShowProgress(now, progressText.Text(now, clock.elapsed() / 1000.0));
    };
    events.trackFinished = [this](int track, int unreadable) { MarkRipped(track, unreadable); };
    events.trackFailed = [this](int track, const std::string& error, bool) {
        ShowMessage(MessageKind::Warning, QString::fromStdString(error));
        MarkStopped(track);
    };
    events.trackCancelled = [this](int track) { MarkStopped(track); };
    events.dataTrack = [this](int track) { return AskAboutDataTrack(track); };
    return events;
}

// With encoders at once the dialog stays and shows the whole rip; track after track it shows the
// track and closes at 100 %, while the sink still finishes its file. Beside the bar: the track of
// how many, the whole rip, the time gone and left, the read speed.
void TRipController::ShowProgress(const RipProgress& now, const QString& details) {
    if (!FSession) return;
    FView->SetRipDetails(details);
    if (!FSession->TrackAfterTrack()) {
        FView->SetRipProgress(now.wholePercent);
        return;
    }
    FView->SetRipProgress(now.trackPercent);
    if (now.trackPercent == 100) FView->EndRipProgress();
}

// Rows are found by their track; they stay as they are while the rip runs (a disc change waits for
// its end).
void TRipController::MarkStopped(int track) {
    if (track > FTracks.Rows()) return;
    FTracks.SetMark(track - 1, tmStopped);
    FView->ShowTrackRow(track - 1);
}

// A file with sectors missing is no ripped track: its row stays ticked for another try.
void TRipController::MarkRipped(int track, int unreadableSectors) {
    if (track > FTracks.Rows()) return;
    if (unreadableSectors) {
        MarkStopped(track);
        ShowMessage(MessageKind::Warning,
                    QString::fromStdString(UnreadableSectorsText(track, unreadableSectors)));
        return;
    }
    FTracks.SetMark(track - 1, tmRipped);
    FTracks.SetTicked(track - 1, false);
    FView->ShowTrackRow(track - 1);
}

DataTrackAnswer TRipController::AskAboutDataTrack(int track) {
    if (Messages().Show(MessageKind::Warning, DataTrackQuestion(track), MessageButtons::AbortIgnore) !=
        MessageAnswer::Abort)
        return DataTrackAnswer::Ignore;
    if (track <= FTracks.Rows()) {
        FTracks.SetMark(track - 1, tmStopped);
        FTracks.SetTicked(track - 1, false);
    }
    return DataTrackAnswer::Abort;
}

void TRipController::Cancel() {
    if (FSession) FSession->Cancel();
}

bool TRipController::PutOffDeviceChange() {
    FDeviceChangePutOff = FRunning;
    return FRunning;
}

bool TRipController::TakePutOffDeviceChange() {
    return std::exchange(FDeviceChangePutOff, false);
}

}  // namespace rova
