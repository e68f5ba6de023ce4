// The CD player of the "CD Ripper" page (a track of the selected drive played through BASS CD),
// the drive letter for the FreeDB request, and unloading the libraries again.
#include <QTreeWidgetItem>

#include "app/ErrorRouting.h"
#include "app/Main.h"
#include "app/TrackMarkIcons.h"
#include "bass/BassWMA_Dynamic.h"
#include "bass/Bass_Dynamic.h"
#include "bass/GuardedStep.h"
#include "bass/bassCD_Dynamic.h"
#include "bass/bass_funktions.h"
#include "platform/DynamicLibrary.h"

namespace rova::bass {

bool CdPlaying = false;
std::array<HSTREAM, 10> CdStreams{};

namespace {

constexpr int kPlaybackDevice = 1;
constexpr DWORD kRate = 44100;
constexpr DWORD kCdStreamFlags = 0x10000;
constexpr int kMarkRole = Qt::UserRole;  // the row's mark index beside its icon

int SelectedRow(const TForm1& Form1) {
    const auto selected = Form1.CdTracksGrid->selectedItems();
    return selected.isEmpty() ? -1 : Form1.CdTracksGrid->indexOfTopLevelItem(selected.first());
}

bool HasStreamEntry(int drive) {
    return drive >= 0 && drive < static_cast<int>(CdStreams.size());
}

// The stream last created for the drive; 0 for a drive number the table has no entry for.
HSTREAM StreamOf(int drive) {
    return HasStreamEntry(drive) ? CdStreams[static_cast<size_t>(drive)] : 0;
}

void SetMark(TForm1& Form1, QTreeWidgetItem* row, int mark) {
    row->setIcon(0, Form1.CdTrackGridImageList.value(mark));
    row->setData(0, kMarkRole, mark);
}

// Clears every row's mark and, when `playing` names a row, marks it as playing; one repaint.
void MarkRows(TForm1& Form1, int playing) {
    QTreeWidget* grid = Form1.CdTracksGrid;
    if (grid->topLevelItemCount() == 0) return;
    grid->setUpdatesEnabled(false);
    for (int row = 0; row < grid->topLevelItemCount(); ++row) SetMark(Form1, grid->topLevelItem(row), tmNone);
    if (playing >= 0 && playing < grid->topLevelItemCount())
        SetMark(Form1, grid->topLevelItem(playing), tmPlaying);
    grid->setUpdatesEnabled(true);
}

bool LoadCdLibraries() {
    return BassCDLoaded || LoadBassLibraries(DynamicLibrary::ExecutableFolder(), 0, true, false) != 0;
}

// Selects `row`, scrolls it into view and plays it.
void PlayRow(TForm1& Form1, int row) {
    QTreeWidget* grid = Form1.CdTracksGrid;
    grid->setUpdatesEnabled(false);
    grid->setCurrentItem(grid->topLevelItem(row));
    grid->scrollToItem(grid->topLevelItem(row));
    grid->setUpdatesEnabled(true);
    CdPlayerPlay(Form1);
}

}  // namespace

void CdPlayerPlay(TForm1& Form1) {
    const int drive = Form1.cbShowCdDrives->currentIndex();
    const int track = SelectedRow(Form1);
    if (track == -1) return;
    if (!LoadCdLibraries()) {
        ShowMessage(MessageKind::Error,
                    QStringLiteral("Wichtige Programmdateien konnten nicht geladen werden!"));
        return;
    }
    if (!CdPlaying && !BASS_Init(BassInstance)(kPlaybackDevice, kRate, 0, WindowHandle(Form1), nullptr) &&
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
        Form1.CdPlayerPanel->setTitle(QString::number(track + 1) + QLatin1Char(' ') +
                                      Form1.CdTracksGrid->topLevelItem(track)->text(0));
        CdPlaying = true;
    });
    if (!BASS_StreamPlay(BassInstance)(StreamOf(drive), 0, 0)) {
        ShowMessage(MessageKind::Warning,
                    QStringLiteral("Unbekannter Fehler beim Versuch dieses Musikstück abzuspielen!"));
        CdPlayerStop(Form1);
        return;
    }
    MarkRows(Form1, track);
}

void CdPlayerStop(TForm1& Form1) {
    GuardedStep("Error: CdPlayerStop!", [&] {
        Form1.CdPlayerPanel->setTitle(QStringLiteral("CD Player"));
        // Nothing was started and no start failed: nothing to release.
        if (!CdPlaying && BASS_ErrorGetCode(BassInstance)() == 0) return;
        const HSTREAM stream = StreamOf(Form1.cbShowCdDrives->currentIndex());
        BASS_ChannelStop(BassInstance)(stream);
        BASS_StreamFree(BassInstance)(stream);
        BASS_Free(BassInstance)();
        CdPlaying = false;
        MarkRows(Form1, -1);
    });
}

void CdPlayerNext(TForm1& Form1) {
    GuardedStep("Error: CdPlayerNext!", [&] {
        const int next = SelectedRow(Form1) + 1;
        if (next <= Form1.CdTracksGrid->topLevelItemCount() - 1) PlayRow(Form1, next);
    });
}

void CdPlayerBack(TForm1& Form1) {
    GuardedStep("Error: CdPlayerBack!", [&] {
        const int selected = SelectedRow(Form1);
        if (selected > 0) PlayRow(Form1, selected - 1);
    });
}

void CD_LOAD(TForm1& Form1) {
    if (!LoadCdLibraries()) {
        ShowMessage(
            MessageKind::Error,
            QStringLiteral("Error: CD_LOAD - Wichtige Programmdateien konnten nicht geladen werden!"));
        return;
    }
    GuardedStep("Error: GetDriveLetter in b_funktions!", [&] {
        const DWORD letter =
            BASS_CD_GetDriveLetter(BassInstance)(static_cast<DWORD>(Form1.cbShowCdDrives->currentIndex()));
        CdDriveLetter = static_cast<char>(static_cast<uint8_t>(letter + 'A'));
    });
}

void UnloadOnlyCD() {
    BassCDLoaded = false;
    GuardedStep("Error: UnloadOnlyCD!", [] { UnloadBassCD(BassInstance); });
}

void UnloadAllLibraries(TForm1& Form1) {
    GuardedStep("Error: UnloadAllLibraries!", [&] {
        if (CdPlaying) CdPlayerStop(Form1);
        UnloadBass(BassInstance);
        UnloadBassCD(BassInstance);
        UnloadBassWma(BassInstance);
    });
    BassLoaded = false;
    BassCDLoaded = false;
    BassWmaLoaded = false;
}

void BindCdPlayerHandlers(TForm1& Form1) {
    TForm1* form = &Form1;
    QObject::connect(Form1.btnCdPlay, &QToolButton::clicked, form,
                     rova::Guarded(Form1.btnCdPlay, [form] { CdPlayerPlay(*form); }));
    QObject::connect(Form1.btnCdStop, &QToolButton::clicked, form,
                     rova::Guarded(Form1.btnCdStop, [form] { CdPlayerStop(*form); }));
    QObject::connect(Form1.btnCdForward, &QToolButton::clicked, form,
                     rova::Guarded(Form1.btnCdForward, [form] { CdPlayerNext(*form); }));
    QObject::connect(Form1.btnCdBack, &QToolButton::clicked, form,
                     rova::Guarded(Form1.btnCdBack, [form] { CdPlayerBack(*form); }));
    QObject::connect(Form1.CdTracksGrid, &QTreeWidget::itemDoubleClicked, form,
                     rova::Guarded(Form1.CdTracksGrid, [form] { CdPlayerPlay(*form); }));
    QObject::connect(Form1.CdTracksGrid, &QTreeWidget::itemSelectionChanged, form, [form] {
        form->CdPlayerPanel->setEnabled(!form->CdTracksGrid->selectedItems().isEmpty());
    });
}

}  // namespace rova::bass
