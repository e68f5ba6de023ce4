// The exported CR_ functions. The calls the CD source relies on work over libcdio; the others
// answer CR_NOT_SUPPORTED.
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "CdDriveList.h"
#include "CdRip.h"
#include "DiscToc.h"
#include "RipSettings.h"
#include "VerifiedReader.h"

namespace {

constexpr int32_t kLibraryVersion = 210;

// Drive choice and the last table of contents; touched by queries on any thread. The table is
// read once per disc: it is kept for its device and, for an image, the image file's identity,
// until another drive is chosen, the drive reports no disc or the drives are refreshed.
struct QueryState {
    std::mutex lock;
    int activeDrive = 0;
    int transportLayer = 1;
    std::array<CR_TOCENTRY, 100> toc;  // tracks and the lead-out
    int tocEntries = 0;
    std::string tocDevice;
    rova::cd::FileIdentity tocImage;
};

// The one open ripper; its calls come from the thread that rips. Its counters are read without
// the lock, so that asking for them never waits for a chunk to be read.
struct RipperState {
    std::mutex lock;
    cdrip::VerifiedReader reader;
    int32_t bufferSize = 0;
};

// Nothing to destroy at exit: the program shuts the library down (CR_DeInit) from its own exit
// handlers, which may run after this library's. The state is therefore never freed.
QueryState& gQuery = *new QueryState;
RipperState& gRipper = *new RipperState;

// cdparanoia allocates and frees blocks of one to a few megabytes for every read. With glibc's
// defaults each of them goes back to the kernel and returns as fresh zeroed pages, a page fault
// for every 4 KB read (a quarter of a WAV rip's time); keeping up to 32 MB in the heap avoids that.
// The kept heap goes back when the ripper closes, so that it does not add up over the tracks.
void KeepParanoiaBlocksInTheHeap() {
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
        return true;
    }();
    (void)once;
}

// The active drive, or nothing when the index names no drive (any more).
std::optional<rova::cd::CdDrive> ActiveDrive() {
    const std::vector<rova::cd::CdDrive> drives = rova::cd::ListCdDrives();
    std::lock_guard guard(gQuery.lock);
    if (gQuery.activeDrive < 0 || gQuery.activeDrive >= static_cast<int>(drives.size())) return std::nullopt;
    return drives[gQuery.activeDrive];
}

std::string ActiveDevice() {
    const auto drive = ActiveDrive();
    return drive ? drive->device : std::string();
}

rova::cd::FileIdentity ImageIdentity(const rova::cd::CdDrive& drive) {
    return drive.image ? rova::cd::IdentityOfFile(drive.device) : rova::cd::FileIdentity{};
}

// Caller holds gQuery.lock.
bool TocKeptFor(const rova::cd::CdDrive& drive, const rova::cd::FileIdentity& image) {
    return gQuery.tocEntries > 0 && gQuery.tocDevice == drive.device && gQuery.tocImage == image;
}

void ForgetToc() {
    std::lock_guard guard(gQuery.lock);
    gQuery.tocEntries = 0;
}

}  // namespace

CR_EXPORT int32_t CR_Init(const char* settingsPath) {
    const cdrip::RipSettings settings = cdrip::ReadRipSettings(settingsPath ? settingsPath : "");
    std::lock_guard guard(gQuery.lock);
    gQuery.activeDrive = settings.activeDrive;
    gQuery.transportLayer = settings.transportLayer;
    gQuery.tocEntries = 0;
    return CR_OK;
}

CR_EXPORT int32_t CR_DeInit() {
    {
        std::lock_guard guard(gRipper.lock);
        gRipper.reader.Close();
    }
    std::lock_guard guard(gQuery.lock);
    gQuery.tocEntries = 0;
    return CR_OK;
}

CR_EXPORT int32_t CR_GetCDRipVersion() {
    return kLibraryVersion;
}

CR_EXPORT int32_t CR_GetNumCDROM() {
    return static_cast<int32_t>(rova::cd::ListCdDrives().size());
}

CR_EXPORT int32_t CR_GetActiveCDROM() {
    std::lock_guard guard(gQuery.lock);
    return gQuery.activeDrive;
}

CR_EXPORT int32_t CR_SetActiveCDROM(int32_t drive) {
    if (drive < 0 || drive >= CR_GetNumCDROM()) return CR_ERROR;
    std::lock_guard guard(gQuery.lock);
    // The table of contents read last stays valid as long as the drive stays the same.
    if (drive != gQuery.activeDrive) gQuery.tocEntries = 0;
    gQuery.activeDrive = drive;
    return CR_OK;
}

CR_EXPORT int32_t CR_GetCDROMParameters(CR_CDROMPARAMS* parameters) {
    if (!parameters) return CR_ERROR;
    std::memset(parameters, 0, sizeof *parameters);
    const std::vector<rova::cd::CdDrive> drives = rova::cd::ListCdDrives();
    const int drive = CR_GetActiveCDROM();
    if (drive < 0 || drive >= static_cast<int>(drives.size())) return CR_ERROR;
    std::strncpy(parameters->lpszCDROMID, drives[drive].name.c_str(), sizeof parameters->lpszCDROMID - 1);
    return CR_OK;
}

CR_EXPORT int32_t CR_ReadToc() {
    const auto drive = ActiveDrive();
    if (!drive) {
        ForgetToc();
        return CR_ERROR;
    }
    const rova::cd::FileIdentity image = ImageIdentity(*drive);
    {
        std::lock_guard guard(gQuery.lock);
        if (TocKeptFor(*drive, image)) return CR_OK;
    }
    const auto toc = cdrip::ReadDiscToc(drive->device);
    std::lock_guard guard(gQuery.lock);
    gQuery.tocEntries = toc ? static_cast<int>(std::min(toc->size(), gQuery.toc.size())) : 0;
    if (toc) std::copy_n(toc->begin(), gQuery.tocEntries, gQuery.toc.begin());
    gQuery.tocDevice = drive->device;
    gQuery.tocImage = image;
    return toc ? CR_OK : CR_ERROR;
}

CR_EXPORT int32_t CR_GetNumTocEntries() {
    std::lock_guard guard(gQuery.lock);
    return gQuery.tocEntries == 0 ? 0 : gQuery.tocEntries - 1;
}

// Index past the lead-out gives an all-zero entry.
CR_EXPORT CR_TOCENTRY CR_GetTocEntry(int32_t index) {
    std::lock_guard guard(gQuery.lock);
    if (index < 0 || index >= gQuery.tocEntries) return CR_TOCENTRY{};
    return gQuery.toc[index];
}

// An unchanged image whose table of contents was read is still loaded; a drive is asked.
CR_EXPORT int32_t CR_IsMediaLoaded(int32_t* status) {
    if (!status) return CR_ERROR;
    const auto drive = ActiveDrive();
    bool loaded = false;
    if (drive) {
        const rova::cd::FileIdentity image = ImageIdentity(*drive);
        std::unique_lock guard(gQuery.lock);
        loaded = drive->image && TocKeptFor(*drive, image);
        guard.unlock();
        if (!loaded) loaded = cdrip::MediaLoaded(drive->device);
    }
    if (!loaded) ForgetToc();
    *status = loaded ? 0 : 1;
    return CR_OK;
}

// An image never plays.
CR_EXPORT int32_t CR_IsAudioPlaying() {
    const auto drive = ActiveDrive();
    return drive && !drive->image && cdrip::AudioPlaying(drive->device) ? 1 : 0;
}

// The system reported a device change: drives and discs are looked at afresh.
CR_EXPORT int32_t CR_RefreshDrives() {
    rova::cd::RefreshCdDrives();
    ForgetToc();
    std::lock_guard guard(gRipper.lock);
    gRipper.reader.Close();
    return CR_OK;
}

// bufferSize is rounded down to whole sectors (at least one).
CR_EXPORT int32_t CR_OpenRipper(int32_t* bufferSize, int32_t startSector, int32_t endSector) {
    if (!bufferSize) return CR_ERROR;
    const std::string device = ActiveDevice();
    KeepParanoiaBlocksInTheHeap();
    std::lock_guard guard(gRipper.lock);
    constexpr int kSector = cdrip::VerifiedReader::kSectorBytes;
    gRipper.bufferSize = std::max(kSector, *bufferSize / kSector * kSector);
    *bufferSize = gRipper.bufferSize;
    return gRipper.reader.Open(device, startSector, endSector) ? CR_OK : CR_ERROR;
}

// The reader stays parked: the next track of an album usually begins where this range ended.
CR_EXPORT int32_t CR_CloseRipper() {
    std::lock_guard guard(gRipper.lock);
    gRipper.reader.Park();
    return CR_OK;
}

// A set abort flag ends the range at once.
CR_EXPORT int32_t CR_RipChunk(uint8_t* buffer, int32_t* byteCount, int32_t* abort) {
    if (!buffer || !byteCount) return CR_ERROR;
    std::lock_guard guard(gRipper.lock);
    *byteCount = abort && *abort ? 0 : gRipper.reader.Read(buffer, gRipper.bufferSize);
    return CR_OK;
}

CR_EXPORT int32_t CR_GetPercentCompleted() {
    return gRipper.reader.PercentCompleted();
}

CR_EXPORT int32_t CR_GetCurrentRipSector() {
    return gRipper.reader.CurrentSector();
}

CR_EXPORT int32_t CR_GetNumberOfJitterErrors() {
    return gRipper.reader.JitterCorrections();
}

// Sectors of the open (or else the last closed) ripper that could not be read after the retries.
CR_EXPORT int32_t CR_GetNumberOfUnreadableSectors() {
    return gRipper.reader.UnreadableSectors();
}

CR_EXPORT int32_t CR_SetTransportLayer(int32_t layer) {
    std::lock_guard guard(gQuery.lock);
    gQuery.transportLayer = layer;
    return CR_OK;
}

CR_EXPORT int32_t CR_GetTransportLayer() {
    std::lock_guard guard(gQuery.lock);
    return gQuery.transportLayer;
}

// Drive types, settings, audio playback, CD-Text and C2 scans are not offered by this library.
CR_EXPORT int32_t CR_SelectCDROMType(int32_t) {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_GetCDROMType() {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_SetCDROMParameters(const CR_CDROMPARAMS*) {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_GetPeakValue() {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_GetJitterPosition() {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_LoadSettings() {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_SaveSettings() {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_NormalizeChunk(int16_t*, int32_t, double) {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_ReadCDText(uint8_t*, int32_t, int32_t*) {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_IsUnitReady() {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_EjectCD(int32_t) {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_PlayTrack(int32_t) {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_StopPlayTrack() {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_PauseCD(int32_t) {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_GetCDStatusInfo() {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_LockCD(int32_t) {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_GetSubChannelTrackInfo(int32_t*, int32_t*, int32_t*) {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_GetPlayPosition(int32_t*) {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_SetPlayPosition(int32_t) {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_PlaySection(int32_t, int32_t) {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_GetLastJitterErrorPosition() {
    return CR_NOT_SUPPORTED;
}
CR_EXPORT int32_t CR_ScanForC2Errors(int32_t, int32_t, int32_t*, int32_t*) {
    return CR_NOT_SUPPORTED;
}
