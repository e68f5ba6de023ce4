// libbasscd.so: drive letters of the shared CD drive list, and streams of audio tracks read
// through libcdio and played by libbass.so.
#include <cdio/cdio.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "BassApi.h"
#include "CdDriveList.h"

extern "C" BOOL BASS_StreamFree(HSTREAM handle);

namespace {

constexpr DWORD kCdRate = 44100;
constexpr DWORD kCdChannels = 2;
constexpr DWORD kSectorsPerRead = 8;

// One track's sectors, read in order on the playback thread.
struct TrackReader {
    CdIo_t* cdio;
    lsn_t next;
    lsn_t last;  // inclusive
    std::vector<char> pending;
    size_t pendingOffset = 0;

    ~TrackReader() { cdio_destroy(cdio); }

    bool Refill() {
        if (next > last) return false;
        const auto sectors = static_cast<uint32_t>(std::min<lsn_t>(kSectorsPerRead, last - next + 1));
        pending.resize(sectors * CDIO_CD_FRAMESIZE_RAW);
        if (cdio_read_audio_sectors(cdio, pending.data(), next, sectors) != DRIVER_OP_SUCCESS) return false;
        next += static_cast<lsn_t>(sectors);
        pendingOffset = 0;
        return true;
    }
};

// Streams whose reader lives here: libbass.so calls back into this library when it frees them, so
// they must go before this library is unloaded.
class LiveStreams {
public:
    ~LiveStreams() {
        std::map<TrackReader*, HSTREAM> remaining;
        {
            std::lock_guard lock(FMutex);
            remaining.swap(FStreams);
        }
        for (const auto& [reader, handle] : remaining) BASS_StreamFree(handle);
    }
    void Add(TrackReader* reader, HSTREAM handle) {
        std::lock_guard lock(FMutex);
        FStreams[reader] = handle;
    }
    void Remove(TrackReader* reader) {
        std::lock_guard lock(FMutex);
        FStreams.erase(reader);
    }

private:
    std::mutex FMutex;
    std::map<TrackReader*, HSTREAM> FStreams;
};
LiveStreams liveStreams;

DWORD ReadTrack(void* buffer, DWORD length, void* user) {
    auto* reader = static_cast<TrackReader*>(user);
    DWORD copied = 0;
    while (copied < length) {
        if (reader->pendingOffset == reader->pending.size() && !reader->Refill()) break;
        const size_t take = std::min<size_t>(length - copied, reader->pending.size() - reader->pendingOffset);
        std::memcpy(static_cast<char*>(buffer) + copied, reader->pending.data() + reader->pendingOffset,
                    take);
        reader->pendingOffset += take;
        copied += static_cast<DWORD>(take);
    }
    return copied;
}

void ReleaseTrack(void* user) {
    delete static_cast<TrackReader*>(user);
}

bool ValidDrive(DWORD drive, std::vector<rova::cd::CdDrive>& drives) {
    drives = rova::cd::ListCdDrives();
    return drive < drives.size();
}

}  // namespace

extern "C" {

DWORD BASS_CD_GetDriveLetter(DWORD drive) {
    std::vector<rova::cd::CdDrive> drives;
    if (!ValidDrive(drive, drives)) {
        RovaBass_Fail(BASS_ERROR_DEVICE);
        return 0xFFFFFFFF;
    }
    RovaBass_Succeed();
    return static_cast<DWORD>(rova::cd::DriveLetter(static_cast<int>(drive)) - 'A');
}

// `flags` is accepted as the caller passes it; a stream here is always 16-bit stereo 44.1 kHz.
HSTREAM BASS_CD_StreamCreate(DWORD drive, DWORD track, DWORD) {
    std::vector<rova::cd::CdDrive> drives;
    if (!ValidDrive(drive, drives)) return RovaBass_Fail(BASS_ERROR_DEVICE);
    CdIo_t* cdio = cdio_open(drives[drive].device.c_str(), DRIVER_UNKNOWN);
    if (!cdio) return RovaBass_Fail(BASS_ERROR_DRIVER);
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || track >= count) {
        cdio_destroy(cdio);
        return RovaBass_Fail(BASS_ERROR_ILLPARAM);
    }
    const auto number = static_cast<track_t>(first + track);
    if (cdio_get_track_format(cdio, number) != TRACK_FORMAT_AUDIO) {
        cdio_destroy(cdio);
        return RovaBass_Fail(BASS_ERROR_NOTAUDIO);
    }
    auto* reader =
        new TrackReader{cdio, cdio_get_track_lsn(cdio, number), cdio_get_track_last_lsn(cdio, number), {}};
    // On failure libbass releases the reader itself.
    const HSTREAM stream = RovaBass_CreateStream(kCdRate, kCdChannels, ReadTrack, ReleaseTrack, reader);
    if (stream) liveStreams.Add(reader, stream);
    return stream;
}
}
