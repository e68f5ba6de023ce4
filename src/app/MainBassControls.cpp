/*
 * Bundles pointers to the window's controls and to its record and CD player state for the BASS
 * routines.
 */
#include "app/Main.h"

namespace rova {

bass::TBassControls TForm1::BassControls() {
    // FreeDb must exist. The CD page's controls are null until EnsureCdPage has run, so a bundle
    // taken earlier keeps those nulls.
    return {.window = this,
            .CDevices = CDevices,
            .cbRecordSource = cbRecordSource,
            .tbRecordVolume = tbRecordVolume,
            .cbRecordTest = cbRecordTest,
            .RecordModuleReady = &RecordModuleSetUp,
            .cbShowCdDrives = cbShowCdDrives,
            .CdTracksGrid = CdTracksGrid,
            .CdPlayerPanel = CdPlayerPanel,
            .btnCdBack = btnCdBack,
            .btnCdPlay = btnCdPlay,
            .btnCdStop = btnCdStop,
            .btnCdForward = btnCdForward,
            .CdDriveLetter = &FreeDb->DriveLetter,
            .CdPlayer = &CdPlayerState};
}

}  // namespace rova
