#include "audio/CDRip.h"

#include "platform/LibraryBinding.h"

namespace rova::cdrip {

namespace {

class CdRipLibrary {
public:
    ~CdRipLibrary() {
        if (FLoaded && FEntries.CR_DeInit) FEntries.CR_DeInit();
    }

    bool Load() {
        if (FLoaded) return true;
        if (!FBinding.Load()) return false;
        CdRipEntryPoints& e = FEntries;
#define ROVA_BIND(name) FBinding.Bind(e.name, #name)
        ROVA_BIND(CR_Init);
        ROVA_BIND(CR_DeInit);
        ROVA_BIND(CR_GetCDRipVersion);
        ROVA_BIND(CR_GetNumCDROM);
        ROVA_BIND(CR_GetActiveCDROM);
        ROVA_BIND(CR_SetActiveCDROM);
        ROVA_BIND(CR_SelectCDROMType);
        ROVA_BIND(CR_GetCDROMType);
        ROVA_BIND(CR_GetCDROMParameters);
        ROVA_BIND(CR_SetCDROMParameters);
        ROVA_BIND(CR_OpenRipper);
        ROVA_BIND(CR_CloseRipper);
        ROVA_BIND(CR_GetPercentCompleted);
        ROVA_BIND(CR_GetPeakValue);
        ROVA_BIND(CR_GetNumberOfJitterErrors);
        ROVA_BIND(CR_GetJitterPosition);
        ROVA_BIND(CR_RipChunk);
        ROVA_BIND(CR_LoadSettings);
        ROVA_BIND(CR_SaveSettings);
        ROVA_BIND(CR_NormalizeChunk);
        ROVA_BIND(CR_ReadToc);
        ROVA_BIND(CR_ReadCDText);
        ROVA_BIND(CR_GetNumTocEntries);
        ROVA_BIND(CR_GetTocEntry);
        ROVA_BIND(CR_IsUnitReady);
        ROVA_BIND(CR_IsMediaLoaded);
        ROVA_BIND(CR_EjectCD);
        ROVA_BIND(CR_IsAudioPlaying);
        ROVA_BIND(CR_PlayTrack);
        ROVA_BIND(CR_StopPlayTrack);
        ROVA_BIND(CR_PauseCD);
        ROVA_BIND(CR_GetCDStatusInfo);
        ROVA_BIND(CR_LockCD);
        ROVA_BIND(CR_GetSubChannelTrackInfo);
        ROVA_BIND(CR_GetPlayPosition);
        ROVA_BIND(CR_SetPlayPosition);
        ROVA_BIND(CR_PlaySection);
        ROVA_BIND(CR_GetLastJitterErrorPosition);
        ROVA_BIND(CR_GetCurrentRipSector);
        ROVA_BIND(CR_SetTransportLayer);
        ROVA_BIND(CR_GetTransportLayer);
        ROVA_BIND(CR_ScanForC2Errors);
        ROVA_BIND(CR_GetNumberOfUnreadableSectors);
        ROVA_BIND(CR_RefreshDrives);
        ROVA_BIND(CR_EndRip);
#undef ROVA_BIND
        FLoaded = e.CR_Init && e.CR_DeInit && e.CR_GetNumCDROM && e.CR_SetActiveCDROM &&
                  e.CR_GetCDROMParameters && e.CR_ReadToc && e.CR_GetNumTocEntries && e.CR_GetTocEntry &&
                  e.CR_IsMediaLoaded && e.CR_IsAudioPlaying && e.CR_OpenRipper && e.CR_RipChunk &&
                  e.CR_CloseRipper;
        if (!FLoaded) {
            FEntries = {};
            FBinding.Unload();
        }
        return FLoaded;
    }

    bool Loaded() const {
        return FLoaded;
    }
    const CdRipEntryPoints& Entries() const {
        return FEntries;
    }

private:
    LibraryBinding FBinding{"libcdrip.so"};
    CdRipEntryPoints FEntries;
    bool FLoaded = false;
};

CdRipLibrary& Library() {
    static CdRipLibrary library;
    return library;
}

}  // namespace

bool LoadCdRip() {
    return Library().Load();
}
bool CdRipLoaded() {
    return Library().Loaded();
}
const CdRipEntryPoints& CdRip() {
    return Library().Entries();
}
const char* CdRipFileName() {
    return "libcdrip.so";
}

}  // namespace rova::cdrip
