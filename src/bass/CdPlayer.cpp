// The CD player of the "CD Ripper" page on the window's controls (a track of the selected drive,
// played by the player state the controls carry), the drive letter for the FreeDB request, and
// unloading the libraries again.
#include <QItemSelectionModel>

#include "bass/BassControls.h"
#include "bass/BassWMA_Dynamic.h"
#include "bass/Bass_Dynamic.h"
#include "bass/CdPlayerState.h"
#include "bass/GuardedStep.h"
#include "bass/TrackMarkIcons.h"
#include "bass/bassCD_Dynamic.h"
#include "bass/bass_funktions.h"
#include "platform/DynamicLibrary.h"
#include "platform/ErrorRouting.h"

namespace rova::bass {

namespace {

// Returns -1 without a selection, which the callers rely on. The row doubles as the zero-based
// track number given to BASS.
int SelectedRow(const TBassControls& Controls) {
    const QModelIndexList selected = Controls.CdTracksGrid->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

QModelIndex RowIndex(const TBassControls& Controls, int row) {
    return Controls.CdTracksGrid->model()->index(row, 0);
}

// Clears every row's mark and, when `playing` names a row, marks it as playing; one repaint.
void MarkRows(const TBassControls& Controls, int playing) {
    QTreeView* grid = Controls.CdTracksGrid;
    QAbstractItemModel* rows = grid->model();
    if (rows->rowCount() == 0) return;
    // Updates are held back so that the view does not repaint for each setData call.
    grid->setUpdatesEnabled(false);
    for (int row = 0; row < rows->rowCount(); ++row)
        rows->setData(RowIndex(Controls, row), tmNone, kTrackMarkRole);
    // A value of -1 only clears the marks, which is how CdPlayerStop uses it.
    if (playing >= 0 && playing < rows->rowCount())
        rows->setData(RowIndex(Controls, playing), tmPlaying, kTrackMarkRole);
    grid->setUpdatesEnabled(true);
}

bool LoadCdLibraries() {
    // The flag spares a second load, which would raise the load count again. The unload functions
    // clear it, so the next playback loads the libraries anew.
    return BassCDLoaded || LoadBassLibraries(DynamicLibrary::LibraryFolder(), 0, true, false) != 0;
}

// Selects `row`, scrolls it into view and plays it.
void PlayRow(const TBassControls& Controls, int row) {
    QTreeView* grid = Controls.CdTracksGrid;
    grid->setUpdatesEnabled(false);
    // The row must be current before CdPlayerPlay runs, because that function takes no row and
    // reads the track from the selection.
    grid->setCurrentIndex(RowIndex(Controls, row));
    grid->scrollTo(RowIndex(Controls, row));
    grid->setUpdatesEnabled(true);
    CdPlayerPlay(Controls);
}

}  // namespace

// Plays the selected track in a fixed order: libraries, output device, stream, start, mark. The
// selection is read first, so a click without one loads nothing. Row 0 is track 0 for BASS and
// appears as 1 in the panel title.
void CdPlayerPlay(const TBassControls& Controls) {
    const int drive = Controls.cbShowCdDrives->currentIndex();
    const int track = SelectedRow(Controls);
    if (track == -1) return;
    if (!LoadCdLibraries()) {
        ShowMessage(MessageKind::Error,
                    QStringLiteral("Wichtige Programmdateien konnten nicht geladen werden!"));
        return;
    }
    TCdPlayerState& player = *Controls.CdPlayer;
    if (!player.OpenOutput(WindowHandle(Controls))) {
        ShowMessage(MessageKind::Warning,
                    QStringLiteral("Keine Wiedergabe möglich ...\r\nWomöglich belegt ein "
                                   "anderer Player die Wiedergabe Funktion?"));
        return;
    }
    GuardedStep("Error: CdPlayer StreamCreate!", [&] {
        // Comes before the title change, so an exception here leaves the old title standing.
        player.CreateStream(drive, track);
        Controls.CdPlayerPanel->setTitle(QString::number(track + 1) + QLatin1Char(' ') +
                                         RowIndex(Controls, track).data().toString());
    });
    if (!player.Start(drive)) {
        ShowMessage(MessageKind::Warning,
                    QStringLiteral("Unbekannter Fehler beim Versuch dieses Musikstück abzuspielen!"));
        // CreateStream sets the playing state even when BASS returned no stream, so this Stop does
        // not take its early exit: it releases the device, and the title and marks are reset.
        CdPlayerStop(Controls);
        return;
    }
    MarkRows(Controls, track);
}

void CdPlayerStop(const TBassControls& Controls) {
    GuardedStep("Error: CdPlayerStop!", [&] {
        Controls.CdPlayerPanel->setTitle(QStringLiteral("CD Player"));
        // The marks are cleared only if the player really had something to stop.
        if (Controls.CdPlayer->Stop(Controls.cbShowCdDrives->currentIndex())) MarkRows(Controls, -1);
    });
}

void CdPlayerNext(const TBassControls& Controls) {
    GuardedStep("Error: CdPlayerNext!", [&] {
        // Without a selection this is -1 + 1 = 0, so Next starts with the first track. On the last
        // of 10 rows it is 10, which exceeds 9, and nothing happens.
        const int next = SelectedRow(Controls) + 1;
        if (next <= Controls.CdTracksGrid->model()->rowCount() - 1) PlayRow(Controls, next);
    });
}

void CdPlayerBack(const TBassControls& Controls) {
    GuardedStep("Error: CdPlayerBack!", [&] {
        const int selected = SelectedRow(Controls);
        // Neither the first row nor a missing selection (-1) passes the test, so Back does not
        // wrap around.
        if (selected > 0) PlayRow(Controls, selected - 1);
    });
}

void CD_LOAD(const TBassControls& Controls) {
    if (!LoadCdLibraries()) {
        ShowMessage(
            MessageKind::Error,
            QStringLiteral("Error: CD_LOAD - Wichtige Programmdateien konnten nicht geladen werden!"));
        return;
    }
    GuardedStep("Error: GetDriveLetter in b_funktions!", [&] {
        // BASS counts drive letters from 0 for A, so 3 becomes 'D'.
        const DWORD letter =
            BASS_CD_GetDriveLetter(BassInstance)(static_cast<DWORD>(Controls.cbShowCdDrives->currentIndex()));
        *Controls.CdDriveLetter = static_cast<char>(static_cast<uint8_t>(letter + 'A'));
    });
}

void UnloadOnlyCD() {
    // Cleared before the unload, so an exception there cannot leave the flag claiming a loaded
    // library.
    BassCDLoaded = false;
    GuardedStep("Error: UnloadOnlyCD!", [] { UnloadBassCD(BassInstance); });
}

void UnloadAllLibraries(const TBassControls& Controls) {
    GuardedStep("Error: UnloadAllLibraries!", [&] {
        // Playback has to end first: stopping calls BASS entries, which raise EBass once
        // UnloadBass has unbound them.
        if (Controls.CdPlayer->Playing()) CdPlayerStop(Controls);
        UnloadBass(BassInstance);
        UnloadBassCD(BassInstance);
        UnloadBassWma(BassInstance);
    });
    BassLoaded = false;
    // If this stayed true, LoadCdLibraries would skip loading and the next playback would meet
    // unbound entries.
    BassCDLoaded = false;
    BassWmaLoaded = false;
}

// Call it once per window, since a second call would connect every handler again and each click
// would act twice.
void BindCdPlayerHandlers(const TBassControls& Controls) {
    // Each handler keeps a copy of the view; the window owns the senders, the receiver and the controls.
    QObject::connect(Controls.btnCdPlay, &QToolButton::clicked, Controls.window,
                     rova::Guarded(Controls.btnCdPlay, [Controls] { CdPlayerPlay(Controls); }));
    QObject::connect(Controls.btnCdStop, &QToolButton::clicked, Controls.window,
                     rova::Guarded(Controls.btnCdStop, [Controls] { CdPlayerStop(Controls); }));
    QObject::connect(Controls.btnCdForward, &QToolButton::clicked, Controls.window,
                     rova::Guarded(Controls.btnCdForward, [Controls] { CdPlayerNext(Controls); }));
    QObject::connect(Controls.btnCdBack, &QToolButton::clicked, Controls.window,
                     rova::Guarded(Controls.btnCdBack, [Controls] { CdPlayerBack(Controls); }));
    // The clicked index is not used; CdPlayerPlay takes the row from the selection that the click
    // has already set.
    QObject::connect(Controls.CdTracksGrid, &QTreeView::doubleClicked, Controls.window,
                     rova::Guarded(Controls.CdTracksGrid, [Controls] { CdPlayerPlay(Controls); }));
    // The connection belongs to the current selection model. The grid therefore needs its model
    // beforehand, and a later setModel would bring a new selection model without this handler.
    QObject::connect(Controls.CdTracksGrid->selectionModel(), &QItemSelectionModel::selectionChanged,
                     Controls.window, [Controls] {
                         Controls.CdPlayerPanel->setEnabled(
                             Controls.CdTracksGrid->selectionModel()->hasSelection());
                     });
}

}  // namespace rova::bass
