#pragma once
// Run-time binding of libcdrip.so (the CR_ functions). Loaded by the first TCDIn, kept for the
// whole run, shut down (CR_DeInit) and released at program end. Main thread loads; the entry
// points may be called from any thread while loaded.
#include <cstdint>

#include "CdRip.h"

namespace rova::cdrip {

using IntProc = int32_t (*)();
using UnusedProc = void (*)();

struct CdRipEntryPoints {
    int32_t (*CR_Init)(const char* settingsPath) = nullptr;
    IntProc CR_DeInit = nullptr;
    IntProc CR_GetNumCDROM = nullptr;
    int32_t (*CR_SetActiveCDROM)(int32_t drive) = nullptr;
    int32_t (*CR_GetCDROMParameters)(CR_CDROMPARAMS* parameters) = nullptr;
    IntProc CR_ReadToc = nullptr;
    IntProc CR_GetNumTocEntries = nullptr;
    CR_TOCENTRY (*CR_GetTocEntry)(int32_t index) = nullptr;
    int32_t (*CR_IsMediaLoaded)(int32_t* status) = nullptr;
    IntProc CR_IsAudioPlaying = nullptr;
    int32_t (*CR_OpenRipper)(int32_t* bufferSize, int32_t startSector, int32_t endSector) = nullptr;
    int32_t (*CR_RipChunk)(uint8_t* buffer, int32_t* byteCount, int32_t* abort) = nullptr;
    IntProc CR_CloseRipper = nullptr;
    // Optional: absent in a library that does not count unreadable sectors.
    IntProc CR_GetNumberOfUnreadableSectors = nullptr;
    // Optional: drops the library's kept drive list and table of contents.
    IntProc CR_RefreshDrives = nullptr;
    // Optional: closes the reader parked after a rip's last track at once.
    IntProc CR_EndRip = nullptr;

    // Bound for completeness; the CD source does not call them.
    IntProc CR_GetCDRipVersion = nullptr, CR_GetActiveCDROM = nullptr, CR_GetCDROMType = nullptr,
            CR_GetPercentCompleted = nullptr, CR_GetPeakValue = nullptr, CR_GetNumberOfJitterErrors = nullptr,
            CR_GetJitterPosition = nullptr, CR_LoadSettings = nullptr, CR_SaveSettings = nullptr,
            CR_IsUnitReady = nullptr, CR_StopPlayTrack = nullptr, CR_GetCDStatusInfo = nullptr,
            CR_GetLastJitterErrorPosition = nullptr, CR_GetCurrentRipSector = nullptr,
            CR_GetTransportLayer = nullptr;
    UnusedProc CR_SelectCDROMType = nullptr, CR_SetCDROMParameters = nullptr, CR_NormalizeChunk = nullptr,
               CR_ReadCDText = nullptr, CR_EjectCD = nullptr, CR_PlayTrack = nullptr, CR_PauseCD = nullptr,
               CR_LockCD = nullptr, CR_GetSubChannelTrackInfo = nullptr, CR_GetPlayPosition = nullptr,
               CR_SetPlayPosition = nullptr, CR_PlaySection = nullptr, CR_SetTransportLayer = nullptr,
               CR_ScanForC2Errors = nullptr;
};

// Loads and binds the library unless done; false when it is missing or lacks a called function.
bool LoadCdRip();
bool CdRipLoaded();
// The entry points; valid while CdRipLoaded().
const CdRipEntryPoints& CdRip();
// "libcdrip.so"
const char* CdRipFileName();

}  // namespace rova::cdrip
