#pragma once
// The CD page's rip apart from its controls: the checks before it, the rip session of the ticked
// rows, the rows' marks as their tracks end, the questions and messages, and the progress shown
// through a view (the rip dialog and the page's controls). The window's handlers forward here.
// Main thread only.
#include <QString>
#include <memory>
#include <optional>

#include "audio/OutputFormat.h"
#include "audio/RipSession.h"

namespace rova {

namespace verify {
class TRipVerifier;
struct RipTrackReport;
}  // namespace verify

class TCDIn;
class TrackListModel;
class TRipProgressText;

// What the rip shows itself in.
class TRipView {
public:
    virtual ~TRipView() = default;
    // The page is locked from the first track on, the pauses between tracks included, until the
    // rip has ended.
    virtual void LockRipControls() = 0;
    virtual void UnlockRipControls() = 0;
    // The rip dialog: shown for the track `title`, its bar, the lines beside it, and closed.
    virtual void ShowRipProgress(const QString& title) = 0;
    virtual void SetRipProgress(int percent) = 0;
    virtual void SetRipDetails(const QString& details) = 0;
    virtual void EndRipProgress() = 0;
    // A check before the rip found this to correct.
    virtual void FocusFolder() = 0;
    virtual void FocusTracks() = 0;
    // Scrolls the track list to `row`.
    virtual void ShowTrackRow(int row) = 0;
    // A note that needs no answer (the cover beside the files was kept, and why).
    virtual void ShowNote(const QString& title, const QString& note) = 0;
};

// What the page says about the rip to come.
struct TRipRequest {
    QString folder;  // with its trailing "/"; empty when none is given
    std::optional<OutputFormat> format;
    RipTags tags;
    bool playlist = false;
    bool playerRunning = false;  // the CD player plays: nothing is ripped
    bool replayGain = false;     // the files get ReplayGain values
    // Each ripped track is checked against the AccurateRip database after the rip, and the rip's
    // log and cue sheet are written beside its files.
    bool verify = false;
    int readOffset = 0;  // the drive's, in samples
};

class TRipController {
public:
    TRipController(TrackListModel& tracks, TCDIn& cd, std::unique_ptr<TRipView> view);
    ~TRipController();

    // Checks the request and the rows (each failed check tells the user and ends it), then rips the
    // ticked rows; returns when the rip is over.
    void Rip(const TRipRequest& request);
    // "Abbrechen": the rip stops as soon as it looks again.
    void Cancel();
    // The rip is between its first and its last track.
    bool Running() const { return FRunning; }
    // Row of the track being read (of the last one read, once the rip is over).
    int CurrentRow() const { return FCurrentRow; }

    // A drive or disc came or went. During a rip the tracks are not read afresh (that would end it):
    // true then, and the change waits for the rip's end.
    bool PutOffDeviceChange();
    // Whether a device change waited for the rip's end; forgets it.
    bool TakePutOffDeviceChange();

private:
    bool ChecksPassed(const TRipRequest& request);
    void RipTickedRows(const TRipRequest& request, OutputFormat format);
    RipSessionSettings SettingsOfTickedRows(const TRipRequest& request, OutputFormat format);
    RipSessionEvents Events(const TRipProgressText& progressText);
    void ShowProgress(const RipProgress& now, const QString& details);
    std::unique_ptr<verify::TRipVerifier> VerifierOf(const RipSessionSettings& settings);
    void ShowVerdict(const verify::RipTrackReport& track);
    void TellVerification(const verify::TRipVerifier& verifier);
    void MarkStopped(int track);
    void MarkRipped(int track, int unreadableSectors);
    DataTrackAnswer AskAboutDataTrack(int track);

    TrackListModel& FTracks;
    TCDIn& FCd;
    std::unique_ptr<TRipView> FView;
    RipSession* FSession = nullptr;  // the rip under way
    bool FRunning = false;
    bool FDeviceChangePutOff = false;
    int FCurrentRow = 0;
    QString FVerdictLines;  // the verdicts told so far, for the rip dialog
};

}  // namespace rova
