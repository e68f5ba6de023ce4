// The exported CR_ functions. The calls the CD source relies on work over libcdio; the others
// answer CR_NOT_SUPPORTED.
#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

#include "CdDriveList.h"
#include "CdRip.h"
#include "DiscToc.h"
#include "IdleTimeout.h"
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
    bool parked = false;
};

// A parked reader waits for the next track of a rip. When none follows within a pause, the rip
// is over: the reader is closed and the memory reading held back goes back to the system, rather
// than the drive staying open and paranoia's caches staying in memory for as long as the
// program runs. The pause is longer than the window's own pause between two tracks.
constexpr auto kRipOverAfter = std::chrono::seconds(5);

void CloseParkedReader(RipperState& ripper) {
    {
        std::lock_guard guard(ripper.lock);
        if (!ripper.parked) return;  // a range was opened meanwhile
        ripper.reader.Close();
        ripper.parked = false;
    }
    malloc_trim(0);
}

struct LibraryState {
    QueryState query;
    RipperState ripper;
    // Declared after the ripper, so that it ends before the ripper goes.
    cdrip::IdleTimeout ripOver{kRipOverAfter, [this] { CloseParkedReader(ripper); }};
};

// Made on first use and freed by CR_DeInit, not by a static destructor: the program shuts the
// library down from its own exit handlers, which may run after this library's.
std::mutex gStateLock;
LibraryState* gState = nullptr;
static_assert(std::is_trivially_destructible_v<std::mutex>);

LibraryState& State() {
    std::lock_guard guard(gStateLock);
    if (!gState) gState = new LibraryState;
    return *gState;
}

QueryState& Query() {
    return State().query;
}

RipperState& Ripper() {
    return State().ripper;
}

// cdparanoia allocates and frees blocks of one to a few megabytes for every read. With glibc's
// defaults each of them goes back to the kernel and returns as fresh zeroed pages, a page fault
// for every 4 KB read (a quarter of a WAV rip's time); taking them from the heap avoids that. The
// heap does not grow with the tracks: the reader stays open from one track to the next instead of
// setting paranoia up again (VerifiedReader::Park). The trim threshold stays at glibc's default
// (setting the mmap threshold fixes it there): a reading thread's heap gives its free top back as
// its blocks are freed, which malloc_trim does for the main heap only.
void KeepParanoiaBlocksInTheHeap() {
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
        return true;
    }();
    (void)once;
}

// The active drive, or nothing when the index names no drive (any more).
std::optional<rova::cd::CdDrive> ActiveDrive() {
    QueryState& query = Query();
    const std::vector<rova::cd::CdDrive> drives = rova::cd::ListCdDrives();
    std::lock_guard guard(query.lock);
    if (query.activeDrive < 0 || query.activeDrive >= static_cast<int>(drives.size())) return std::nullopt;
    return drives[query.activeDrive];
}

std::string ActiveDevice() {
    const auto drive = ActiveDrive();
    return drive ? drive->device : std::string();
}

rova::cd::FileIdentity ImageIdentity(const rova::cd::CdDrive& drive) {
    return drive.image ? rova::cd::IdentityOfFile(drive.device) : rova::cd::FileIdentity{};
}

// Caller holds the query lock.
bool TocKeptFor(const rova::cd::CdDrive& drive, const rova::cd::FileIdentity& image) {
    QueryState& query = Query();
    return query.tocEntries > 0 && query.tocDevice == drive.device && query.tocImage == image;
}

void ForgetToc() {
    QueryState& query = Query();
    std::lock_guard guard(query.lock);
    query.tocEntries = 0;
}

}  // namespace

CR_EXPORT int32_t CR_Init(const char* settingsPath) {
    QueryState& query = Query();
    const cdrip::RipSettings settings = cdrip::ReadRipSettings(settingsPath ? settingsPath : "");
    std::lock_guard guard(query.lock);
    query.activeDrive = settings.activeDrive;
    query.transportLayer = settings.transportLayer;
    query.tocEntries = 0;
    return CR_OK;
}

CR_EXPORT int32_t CR_DeInit() {
    std::lock_guard guard(gStateLock);
    if (gState) {
        std::lock_guard ripping(gState->ripper.lock);
        gState->ripper.reader.Close();
    }
    delete gState;
    gState = nullptr;
    return CR_OK;
}

CR_EXPORT int32_t CR_GetCDRipVersion() {
    return kLibraryVersion;
}

CR_EXPORT int32_t CR_GetNumCDROM() {
    return static_cast<int32_t>(rova::cd::ListCdDrives().size());
}

CR_EXPORT int32_t CR_GetActiveCDROM() {
    QueryState& query = Query();
    std::lock_guard guard(query.lock);
    return query.activeDrive;
}

CR_EXPORT int32_t CR_SetActiveCDROM(int32_t drive) {
    QueryState& query = Query();
    if (drive < 0 || drive >= CR_GetNumCDROM()) return CR_ERROR;
    std::lock_guard guard(query.lock);
    // The table of contents read last stays valid as long as the drive stays the same.
    if (drive != query.activeDrive) query.tocEntries = 0;
    query.activeDrive = drive;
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
    QueryState& query = Query();
    const auto drive = ActiveDrive();
    if (!drive) {
        ForgetToc();
        return CR_ERROR;
    }
    const rova::cd::FileIdentity image = ImageIdentity(*drive);
    {
        std::lock_guard guard(query.lock);
        if (TocKeptFor(*drive, image)) return CR_OK;
    }
    const auto toc = cdrip::ReadDiscToc(drive->device);
    std::lock_guard guard(query.lock);
    query.tocEntries = toc ? static_cast<int>(std::min(toc->size(), query.toc.size())) : 0;
    if (toc) std::copy_n(toc->begin(), query.tocEntries, query.toc.begin());
    query.tocDevice = drive->device;
    query.tocImage = image;
    return toc ? CR_OK : CR_ERROR;
}

CR_EXPORT int32_t CR_GetNumTocEntries() {
    QueryState& query = Query();
    std::lock_guard guard(query.lock);
    return query.tocEntries == 0 ? 0 : query.tocEntries - 1;
}

// Index past the lead-out gives an all-zero entry.
CR_EXPORT CR_TOCENTRY CR_GetTocEntry(int32_t index) {
    QueryState& query = Query();
    std::lock_guard guard(query.lock);
    if (index < 0 || index >= query.tocEntries) return CR_TOCENTRY{};
    return query.toc[index];
}

// An unchanged image whose table of contents was read is still loaded. A drive is asked; a disc
// whose lead-out differs from the kept table's is another disc, whose table is read afresh.
CR_EXPORT int32_t CR_IsMediaLoaded(int32_t* status) {
    if (!status) return CR_ERROR;
    QueryState& query = Query();
    const auto drive = ActiveDrive();
    bool loaded = false;
    if (drive) {
        const rova::cd::FileIdentity image = ImageIdentity(*drive);
        std::unique_lock guard(query.lock);
        const bool kept = TocKeptFor(*drive, image);
        const uint32_t keptLeadOut = kept ? query.toc[query.tocEntries - 1].dwStartSector : 0;
        guard.unlock();
        loaded = drive->image && kept;
        if (!loaded) {
            const std::optional<uint32_t> leadOut = cdrip::DiscLeadOut(drive->device);
            loaded = leadOut.has_value();
            if (kept && leadOut && *leadOut != keptLeadOut) ForgetToc();  // another disc
        }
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
    RipperState& ripper = Ripper();
    rova::cd::RefreshCdDrives();
    ForgetToc();
    std::lock_guard guard(ripper.lock);
    ripper.reader.Close();
    return CR_OK;
}

// bufferSize is rounded down to whole sectors (at least one).
CR_EXPORT int32_t CR_OpenRipper(int32_t* bufferSize, int32_t startSector, int32_t endSector) {
    LibraryState& state = State();
    RipperState& ripper = state.ripper;
    if (!bufferSize) return CR_ERROR;
    const std::string device = ActiveDevice();
    KeepParanoiaBlocksInTheHeap();
    std::lock_guard guard(ripper.lock);
    constexpr int kSector = cdrip::VerifiedReader::kSectorBytes;
    ripper.bufferSize = std::max(kSector, *bufferSize / kSector * kSector);
    *bufferSize = ripper.bufferSize;
    ripper.parked = false;
    state.ripOver.Disarm();
    return ripper.reader.Open(device, startSector, endSector) ? CR_OK : CR_ERROR;
}

// The caller's rip is over: the parked reader closes at once instead of after the pause, and the
// memory it held goes back to the system before the caller goes on to other work.
CR_EXPORT int32_t CR_EndRip() {
    LibraryState& state = State();
    state.ripOver.Disarm();
    CloseParkedReader(state.ripper);
    return CR_OK;
}

// The reader stays parked: the next track of an album usually begins where this range ended.
CR_EXPORT int32_t CR_CloseRipper() {
    LibraryState& state = State();
    RipperState& ripper = state.ripper;
    std::lock_guard guard(ripper.lock);
    ripper.reader.Park();
    ripper.parked = true;
    state.ripOver.Arm();
    return CR_OK;
}

// A set abort flag ends the range at once.
CR_EXPORT int32_t CR_RipChunk(uint8_t* buffer, int32_t* byteCount, int32_t* abort) {
    RipperState& ripper = Ripper();
    if (!buffer || !byteCount) return CR_ERROR;
    std::lock_guard guard(ripper.lock);
    *byteCount = abort && *abort ? 0 : ripper.reader.Read(buffer, ripper.bufferSize);
    return CR_OK;
}

CR_EXPORT int32_t CR_GetPercentCompleted() {
    RipperState& ripper = Ripper();
    return ripper.reader.PercentCompleted();
}

CR_EXPORT int32_t CR_GetCurrentRipSector() {
    RipperState& ripper = Ripper();
    return ripper.reader.CurrentSector();
}

CR_EXPORT int32_t CR_GetNumberOfJitterErrors() {
    RipperState& ripper = Ripper();
    return ripper.reader.JitterCorrections();
}

// Sectors of the open (or else the last closed) ripper that could not be read after the retries.
CR_EXPORT int32_t CR_GetNumberOfUnreadableSectors() {
    RipperState& ripper = Ripper();
    return ripper.reader.UnreadableSectors();
}

CR_EXPORT int32_t CR_SetTransportLayer(int32_t layer) {
    QueryState& query = Query();
    std::lock_guard guard(query.lock);
    query.transportLayer = layer;
    return CR_OK;
}

CR_EXPORT int32_t CR_GetTransportLayer() {
    QueryState& query = Query();
    std::lock_guard guard(query.lock);
    return query.transportLayer;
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
