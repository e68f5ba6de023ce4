#pragma once
// The program's use of BASS: loading the three libraries, the recording devices' input lines and
// the level channel, the CD drive letter and the CD player. Main thread only.
#include <cstdint>
#include <string>

#include "BassApi.h"
#include "bass/BassControls.h"

namespace rova::bass {

// The instance every call uses; the program keeps it at 0.
extern uint8_t BassInstance;
// Loaded through LoadBassLibraries and not unloaded since.
extern bool BassLoaded;
extern bool BassCDLoaded;
extern bool BassWmaLoaded;

// Loads libbass.so and, when asked, libbasscd.so and libbasswma.so from `directory` (empty: the
// executable's folder, then the system path). Returns 0 when a library failed, otherwise the number
// of the last step passed: 1 libbass, 2 libbasscd as well, 3 libbasswma as well. A selector of 0, 1
// or 2 picks the instance; others keep it.
uint8_t LoadBassLibraries(std::string directory, uint8_t instanceSelector, bool withCD, bool withWma);

// The window handle BASS_Init is given.
void* WindowHandle(const TBassControls& Controls);

// ---- Recording devices and input lines (whether BASS is set up for one in Controls.RecordModuleReady)
// Sets BASS up for the device chosen in CDevices; warns when it cannot.
void InitAufnahme(const TBassControls& Controls);
// The same for the first device from the chosen one on that can be set up, which is then chosen;
// warns (about the chosen one) only when none can.
void InitFirstWorkingAufnahme(const TBassControls& Controls);
void FreeRecordModule();
void ReadRecordVolume(const TBassControls& Controls);
void SelectRecordSource(const TBassControls& Controls);
void RecSourceVolumeChange(const TBassControls& Controls);

// ---- CD drives and CD player (its state in Controls.CdPlayer)
void CdPlayerPlay(const TBassControls& Controls);
void CdPlayerStop(const TBassControls& Controls);
void CdPlayerNext(const TBassControls& Controls);
void CdPlayerBack(const TBassControls& Controls);
void CD_LOAD(const TBassControls& Controls);
void UnloadOnlyCD();
void UnloadAllLibraries(const TBassControls& Controls);
// Connects the player buttons, the track list's double click and its selection (which enables
// the player) to the routines above.
void BindCdPlayerHandlers(const TBassControls& Controls);

}  // namespace rova::bass
