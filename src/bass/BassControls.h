#pragma once
// The window's controls and state the BASS routines act on. The window hands out this view so the
// routines need not know the window itself; every pointer stays owned by the window.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSlider>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

namespace rova::bass {

class TCdPlayerState;

struct TBassControls {
    QWidget* window;  // its native handle goes to BASS_Init

    // ---- Recording devices and input lines
    QComboBox* CDevices;
    QComboBox* cbRecordSource;
    QSlider* tbRecordVolume;
    QCheckBox* cbRecordTest;
    bool* RecordModuleReady;  // BASS is set up for the chosen device

    // ---- CD drives, track list and player
    QComboBox* cbShowCdDrives;
    QTreeView* CdTracksGrid;  // its model's rows carry their mark in kTrackMarkRole
    QGroupBox* CdPlayerPanel;
    QToolButton* btnCdBack;
    QToolButton* btnCdPlay;
    QToolButton* btnCdStop;
    QToolButton* btnCdForward;
    char* CdDriveLetter;  // the drive letter for the FreeDB request
    TCdPlayerState* CdPlayer;  // whether a track plays, and its stream
};

}  // namespace rova::bass
