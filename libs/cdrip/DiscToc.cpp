/*
 * Asks libcdio about the disc in a drive or an image file. Each query opens the device afresh and
 * keeps nothing between calls, and the handle closes it on every return path. A disc that cannot
 * be read gives an empty optional or false.
 */
#include "DiscToc.h"

#include <cdio/cdio.h>
#include <cdio/mmc.h>

#include <memory>

namespace cdrip {

namespace {

struct CdioCloser {
    void operator()(CdIo_t* cdio) const { cdio_destroy(cdio); }
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioCloser>;

CdioHandle OpenDevice(const std::string& device) {
    return CdioHandle(device.empty() ? nullptr : cdio_open(device.c_str(), DRIVER_UNKNOWN));
}

constexpr int kMaxTracks = 99;

}  // namespace

std::optional<std::vector<CR_TOCENTRY>> ReadDiscToc(const std::string& device) {
    CdioHandle cdio = OpenDevice(device);
    if (!cdio) return std::nullopt;
    const track_t first = cdio_get_first_track_num(cdio.get());
    const track_t count = cdio_get_num_tracks(cdio.get());
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0 || count > kMaxTracks)
        return std::nullopt;
    std::vector<CR_TOCENTRY> entries;
    // First track 1 and count 12 give entries for tracks 1 to 12, and the lead-out makes 13. The
    // limit of 99 tracks keeps the total within the 100 entries CR_ReadToc has room for.
    for (track_t track = first; track < first + count; ++track) {
        const lsn_t start = cdio_get_track_lsn(cdio.get(), track);
        // One bad start discards the whole table, so that no caller gets a partial one.
        if (start == CDIO_INVALID_LSN || start < 0) return std::nullopt;
        const bool audio = cdio_get_track_format(cdio.get(), track) == TRACK_FORMAT_AUDIO;
        entries.push_back({static_cast<uint32_t>(start),
                           audio ? CR_TOC_FLAG_AUDIO : CR_TOC_FLAG_DATA,
                           static_cast<uint8_t>(track),
                           {}});
    }
    const lsn_t leadOut = cdio_get_track_lsn(cdio.get(), CDIO_CDROM_LEADOUT_TRACK);
    // The count check above ensures at least one entry, so back() is valid here. A lead-out before
    // the last track's start would give that track a negative length.
    if (leadOut == CDIO_INVALID_LSN || leadOut < static_cast<lsn_t>(entries.back().dwStartSector))
        return std::nullopt;
    entries.push_back({static_cast<uint32_t>(leadOut), CR_TOC_FLAG_DATA, CR_TOC_LEADOUT, {}});
    return entries;
}

std::optional<uint32_t> DiscLeadOut(const std::string& device) {
    CdioHandle cdio = OpenDevice(device);
    if (!cdio || cdio_get_num_tracks(cdio.get()) == CDIO_INVALID_TRACK) return std::nullopt;
    const lsn_t leadOut = cdio_get_track_lsn(cdio.get(), CDIO_CDROM_LEADOUT_TRACK);
    if (leadOut == CDIO_INVALID_LSN || leadOut < 0) return std::nullopt;
    return static_cast<uint32_t>(leadOut);
}

bool AudioPlaying(const std::string& device) {
    CdioHandle cdio = OpenDevice(device);
    cdio_subchannel_t subchannel{};
    return cdio && cdio_audio_read_subchannel(cdio.get(), &subchannel) == DRIVER_OP_SUCCESS &&
           subchannel.audio_status == CDIO_MMC_READ_SUB_ST_PLAY;
}

}  // namespace cdrip
