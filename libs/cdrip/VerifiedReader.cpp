#include "VerifiedReader.h"

#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace cdrip {

namespace {

// paranoia's callback carries no context; reading happens on the caller's thread. Its event
// positions do not say reliably which sectors failed, only that the drive is in trouble.
thread_local bool tTroubleSeen = false;
thread_local int tJitterEvents = 0;

void OnParanoiaEvent(long, paranoia_cb_mode_t event) {
    switch (event) {
        case PARANOIA_CB_SKIP:
        case PARANOIA_CB_READERR:
            tTroubleSeen = true;
            break;
        case PARANOIA_CB_FIXUP_EDGE:
        case PARANOIA_CB_FIXUP_ATOM:
        case PARANOIA_CB_FIXUP_DROPPED:
        case PARANOIA_CB_FIXUP_DUPED:
            ++tJitterEvents;
            break;
        default:
            break;
    }
}

}  // namespace

bool VerifiedReader::Open(const std::string& device, int32_t start, int32_t end) {
    const bool continues = ContinuesParkedRange(device, start);
    if (!continues) Close();
    FParked = false;
    FUnreadable = 0;
    FJitter = 0;
    FTroubleSeen = false;
    FStart = start;
    FNext = start;
    FEnd = std::max(start, end);
    if (continues) return true;
    FParanoiaSeekNeeded = false;
    FKindFirst = 0;
    FKindLast = -1;
    FDevice = device;
    FDeviceIdentity = rova::cd::IdentityOfFile(device);
    FDrive = cdio_cddap_identify(device.c_str(), CDDA_MESSAGE_FORGETIT, nullptr);
    if (!FDrive) return false;
    // Drives (ATAPI and MMC) and images deliver little-endian samples. Left unknown, the order is
    // guessed from the samples of the disc's tracks, and audio that looks like noise is taken for
    // big-endian: every sample would come out with its bytes swapped, data sectors read raw too.
    FDrive->bigendianp = 0;
    if (cdio_cddap_open(FDrive) != 0) {
        Close();
        return false;
    }
    FParanoia = cdio_paranoia_init(FDrive);
    if (!FParanoia) {
        Close();
        return false;
    }
    cdio_paranoia_modeset(FParanoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    cdio_paranoia_seek(FParanoia, start, SEEK_SET);
    return true;
}

// The disc must be the one the parked state was read from: an image file that has not changed,
// or a drive that reports no media change (one that cannot tell is opened afresh).
bool VerifiedReader::ContinuesParkedRange(const std::string& device, int32_t start) {
    if (!FParked || !FParanoia || device != FDevice || start != FNext || FTroubleSeen) return false;
    const rova::cd::FileIdentity identity = rova::cd::IdentityOfFile(device);
    if (!(identity == FDeviceIdentity)) return false;
    const int changed = cdio_get_media_changed(FDrive->p_cdio);
    return changed == 0 || (changed < 0 && identity.regularFile);
}

void VerifiedReader::Park() {
    FParked = FParanoia != nullptr;
}

void VerifiedReader::Close() {
    if (FParanoia) cdio_paranoia_free(FParanoia);
    if (FDrive) cdio_cddap_close(FDrive);
    FParanoia = nullptr;
    FDrive = nullptr;
    FParked = false;
}

bool VerifiedReader::ReadSector(uint8_t* target) {
    if (!IsAudioSector(FNext)) return ReadRawSector(target);
    if (FParanoiaSeekNeeded) {
        cdio_paranoia_seek(FParanoia, FNext, SEEK_SET);
        FParanoiaSeekNeeded = false;
    }
    tTroubleSeen = false;
    tJitterEvents = 0;
    const int16_t* samples = cdio_paranoia_read_limited(FParanoia, OnParanoiaEvent, kMaxRetries);
    FJitter += tJitterEvents;
    FTroubleSeen = FTroubleSeen || tTroubleSeen;
    if (!samples) {
        std::memset(target, 0, kSectorBytes);
        return false;
    }
    if constexpr (std::endian::native == std::endian::big) {
        for (int i = 0; i < kSectorBytes / 2; ++i) {
            const auto value = static_cast<uint16_t>(samples[i]);
            target[2 * i] = static_cast<uint8_t>(value & 0xFF);
            target[2 * i + 1] = static_cast<uint8_t>(value >> 8);
        }
    } else {
        std::memcpy(target, samples, kSectorBytes);
    }
    return !FTroubleSeen || DriveReadsSector(FNext);
}

bool VerifiedReader::IsAudioSector(int32_t sector) {
    if (sector < FKindFirst || sector > FKindLast) {
        const track_t track = cdio_cddap_sector_gettrack(FDrive, sector);
        if (track == CDIO_INVALID_TRACK) return true;  // let paranoia report what it can
        FKindFirst = cdio_cddap_track_firstsector(FDrive, track);
        FKindLast = cdio_cddap_track_lastsector(FDrive, track);
        FKindAudio = cdio_cddap_track_audiop(FDrive, track) == 1;
    }
    return FKindAudio;
}

// paranoia refuses data sectors (and can spin on them forever); a data track the user insists
// on is read as raw sectors, with the same number of attempts.
bool VerifiedReader::ReadRawSector(uint8_t* target) {
    FParanoiaSeekNeeded = true;
    for (int attempt = 0; attempt <= kMaxRetries; ++attempt)
        if (cdio_cddap_read(FDrive, target, FNext, 1) == 1) return true;
    std::memset(target, 0, kSectorBytes);
    return false;
}

// One plain read, asked only once paranoia has met read errors or given up on a sector.
bool VerifiedReader::DriveReadsSector(int32_t sector) {
    uint8_t probe[kSectorBytes];
    return cdio_cddap_read(FDrive, probe, sector, 1) == 1;
}

int VerifiedReader::Read(uint8_t* buffer, int maxBytes) {
    if (!FParanoia || FParked) return 0;
    const int sectors = std::min<int32_t>(maxBytes / kSectorBytes, FEnd - FNext);
    for (int i = 0; i < sectors; ++i, ++FNext)
        if (!ReadSector(buffer + static_cast<size_t>(i) * kSectorBytes)) ++FUnreadable;
    return sectors * kSectorBytes;
}

int VerifiedReader::PercentCompleted() const {
    const int32_t start = FStart;
    const int32_t end = FEnd;
    if (end <= start) return 100;
    return static_cast<int>(int64_t(FNext - start) * 100 / (end - start));
}

}  // namespace cdrip
