// The CD player of the "CD Ripper" page (a track of the selected drive played through BASS CD),
// the drive letter for the FreeDB request, and unloading the libraries again.
#include <QItemSelectionModel>

#include "bass/BassControls.h"
#include "bass/BassWMA_Dynamic.h"
#include "bass/Bass_Dynamic.h"
#include "bass/GuardedStep.h"
#include "bass/TrackMarkIcons.h"
#include "bass/bassCD_Dynamic.h"
#include "bass/bass_funktions.h"
#include "platform/DynamicLibrary.h"
#include "platform/ErrorRouting.h"

namespace rova::bass {

bool CdPlaying = false;
std::array<HSTREAM, 10> CdStreams{};

namespace {

constexpr int kPlaybackDevice = 1;
constexpr DWORD kRate = 44100;
constexpr DWORD kCdStreamFlags = 0x10000;

int SelectedRow(const TBassControls& Controls) {
    const QModelIndexList selected = Controls.CdTracksGrid->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

bool HasStreamEntry(int drive) {
    return drive >= 0 && drive < static_cast<int>(CdStreams.size());
}

// The stream last created for the drive; 0 for a drive number the table has no entry for.
HSTREAM StreamOf(int drive) {
    return HasStreamEntry(drive) ? CdStreams[static_cast<size_t>(drive)] : 0;
}

QModelIndex RowIndex(const TBassControls& Controls, int row) {
    return Controls.CdTracksGrid->model()->index(row, 0);
}

// Clears every row's mark and, when `playing` names a row, marks it as playing; one repaint.
void MarkRows(const TBassControls& Controls, int playing) {
    QTreeView* grid = Controls.CdTracksGrid;
    QAbstractItemModel* rows = grid->model();
    if (rows->rowCount() == 0) return;
    grid->setUpdatesEnabled(false);
    for (int row = 0; row < rows->rowCount(); ++row)
        rows->setData(RowIndex(Controls, row), tmNone, kTrackMarkRole);
    if (playing >= 0 && playing < rows->rowCount())
        rows->setData(RowIndex(Controls, playing), tmPlaying, kTrackMarkRole);
    grid->setUpdatesEnabled(true);
}

bool LoadCdLibraries() {
    return BassCDLoaded || LoadBassLibraries(DynamicLibrary::LibraryFolder(), 0, true, false) != 0;
}

// Selects `row`, scrolls it into view and plays it.
void PlayRow(const TBassControls& Controls, int row) {
    QTreeView* grid = Controls.CdTracksGrid;
    grid->setUpdatesEnabled(false);
    grid->setCurrentIndex(RowIndex(Controls, row));
    grid->scrollTo(RowIndex(Controls, row));
    grid->setUpdatesEnabled(true);
    CdPlayerPlay(Controls);
}

}  // namespace

void CdPlayerPlay(const TBassControls& Controls) {
    const int drive = Controls.cbShowCdDrives->currentIndex();
    const int track = SelectedRow(Controls);
    if (track == -1) return;
    if (!LoadCdLibraries()) {
        ShowMessage(MessageKind::Error,
                    QStringLiteral("Wichtige Programmdateien konnten nicht geladen werden!"));
        return;
    }
    if (!CdPlaying && !BASS_Init(BassInstance)(kPlaybackDevice, kRate, 0, WindowHandle(Controls), nullptr) &&
        BASS_ErrorGetCode(BassInstance)() == BASS_ERROR_DRIVER) {
        ShowMessage(MessageKind::Warning,
                    QStringLiteral("Keine Wiedergabe möglich ...\r\nWomöglich belegt ein "
                                   "anderer Player die Wiedergabe Funktion?"));
        return;
    }
    GuardedStep("Error: CdPlayer StreamCreate!", [&] {
        if (!HasStreamEntry(drive))
            throw EBassCD("No stream entry for drive number " + std::to_string(drive));
        CdStreams[static_cast<size_t>(drive)] = BASS_CD_StreamCreate(BassInstance)(
            static_cast<DWORD>(drive), static_cast<DWORD>(track), kCdStreamFlags);
        Controls.CdPlayerPanel->setTitle(QString::number(track + 1) + QLatin1Char(' ') +
                                         RowIndex(Controls, track).data().toString());
        CdPlaying = true;
    });
    if (!BASS_StreamPlay(BassInstance)(StreamOf(drive), 0, 0)) {
        ShowMessage(MessageKind::Warning,
                    QStringLiteral("Unbekannter Fehler beim Versuch dieses Musikstück abzuspielen!"));
        CdPlayerStop(Controls);
        return;
    }
    MarkRows(Controls, track);
}

void CdPlayerStop(const TBassControls& Controls) {
    GuardedStep("Error: CdPlayerStop!", [&] {
        Controls.CdPlayerPanel->setTitle(QStringLiteral("CD Player"));
        // Nothing was started and no start failed: nothing to release.
        if (!CdPlaying && BASS_ErrorGetCode(BassInstance)() == 0) return;
        const HSTREAM stream = StreamOf(Controls.cbShowCdDrives->currentIndex());
        BASS_ChannelStop(BassInstance)(stream);
        BASS_StreamFree(BassInstance)(stream);
        BASS_Free(BassInstance)();
        CdPlaying = false;
        MarkRows(Controls, -1);
    });
}

void CdPlayerNext(const TBassControls& Controls) {
    GuardedStep("Error: CdPlayerNext!", [&] {
        const int next = SelectedRow(Controls) + 1;
        if (next <= Controls.CdTracksGrid->model()->rowCount() - 1) PlayRow(Controls, next);
    });
}

void CdPlayerBack(const TBassControls& Controls) {
    GuardedStep("Error: CdPlayerBack!", [&] {
        const int selected = SelectedRow(Controls);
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
        const DWORD letter =
            BASS_CD_GetDriveLetter(BassInstance)(static_cast<DWORD>(Controls.cbShowCdDrives->currentIndex()));
        *Controls.CdDriveLetter = static_cast<char>(static_cast<uint8_t>(letter + 'A'));
    });
}

void UnloadOnlyCD() {
    BassCDLoaded = false;
    GuardedStep("Error: UnloadOnlyCD!", [] { UnloadBassCD(BassInstance); });
}

void UnloadAllLibraries(const TBassControls& Controls) {
    GuardedStep("Error: UnloadAllLibraries!", [&] {
        if (CdPlaying) CdPlayerStop(Controls);
        UnloadBass(BassInstance);
        UnloadBassCD(BassInstance);
        UnloadBassWma(BassInstance);
    });
    BassLoaded = false;
    BassCDLoaded = false;
    BassWmaLoaded = false;
}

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
    QObject::connect(Controls.CdTracksGrid, &QTreeView::doubleClicked, Controls.window,
                     rova::Guarded(Controls.CdTracksGrid, [Controls] { CdPlayerPlay(Controls); }));
    QObject::connect(Controls.CdTracksGrid->selectionModel(), &QItemSelectionModel::selectionChanged,
                     Controls.window, [Controls] {
                         Controls.CdPlayerPanel->setEnabled(
                             Controls.CdTracksGrid->selectionModel()->hasSelection());
                     });
}

}  // namespace rova::bass
