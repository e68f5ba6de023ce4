#pragma once
// TCDIn: audio CD source over libcdrip. Queries run on the main thread; OpenInput on the thread
// that calls Run; ReadData and CloseInput on the sink's worker. TrackInfo may run during a rip.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/ACS_Classes.h"

namespace rova {
class TReadOffsetShift;
}

namespace rova {

struct TCDTrackInfo {
    uint8_t Minutes = 0;
    uint8_t Seconds = 0;
    uint8_t Frames = 0;
    uint8_t IsData = 0;
};

enum TCDStatus { cdsNotReady = 0, cdsReady = 1, cdsPlaying = 2 };

// A track number plus a minutes/seconds/frames offset into it (always 0 here).
struct TCDMSF {
    int Track = 0;
    uint8_t Minute = 0;
    uint8_t Second = 0;
    uint8_t Frame = 0;
};

class TCDIn : public TACSInput {
public:
    static constexpr int kRipBufferBytes = 176400;  // one second of CD audio

    // Raises "libcdrip.so could not be loaded." when the library is missing.
    explicit TCDIn(TComponent* owner = nullptr);
    ~TCDIn() override;

    int GetBitsPerSample() override { return 16; }
    int GetChannels() override { return 2; }
    int GetSampleRate() override { return 44100; }
    int ReadData(void* buffer, int bufferSize) override;
    void OpenInput() override;
    void CloseInput() override;

    int CurrentDrive() const { return FCurrentDrive; }
    // A drive index outside the list is ignored.
    void SetCurrentDrive(int drive);
    int StartTrack() const { return FStartTrack; }
    void SetStartTrack(int track);
    int EndTrack() const { return FEndTrack; }
    void SetEndTrack(int track);
    // When set, OpenInput rips a data track as raw sectors instead of refusing it (the user
    // chose to go on after the data-track warning).
    bool ForceDataTracks() const { return FForceDataTracks; }
    void SetForceDataTracks(bool value) { FForceDataTracks = value; }
    // The drive's read offset in samples (±kMaxReadOffset): a track is handed out as the samples
    // that many later than the drive reports them, zeros beyond the disc's audio. Set between runs.
    int ReadOffset() const { return FReadOffset; }
    void SetReadOffset(int samples);

    int DriveCount();
    std::string DriveName();
    // -1 when the table of contents cannot be read.
    int TrackCount();
    TCDTrackInfo TrackInfo(int track);
    TCDStatus DriveStatus();
    int RangeByteCount();
    // Sectors of the current (or last) run that could not be read even after retries.
    int UnreadableSectors() const;

    // After a rip's last track: the drive and the reading's memory are given back now rather than
    // after the pause in which another track of the rip might follow.
    void EndRip();

    // After a device change (a drive or a disc came or went): the drive list and the table of
    // contents, which are kept between queries, are read afresh at the next query.
    static void RefreshDrives();

    // Where the library's settings file lives (beside the executable when writable).
    static std::string SettingsFilePath();

private:
    void UseDrive();
    void ReleaseDrive();
    // Start and end sector of the range; reads the table of contents. Caller uses the drive.
    void RangeSectors(int32_t& start, int32_t& end);
    // The sector after the disc's audio that the range belongs to: the next data track or the lead-out.
    int32_t AudioEndSector();
    // The next chunk from the drive into FRipBuffer; BufEnd is its size.
    void RipChunk();
    // With a read offset: fills FShifted from the drive's chunks until it holds something or the range is over.
    void RefillShifted();

    std::mutex FDriveLock;  // guards FOpenCount and the active-drive switch
    int FOpenCount = 0;
    int FCurrentDrive = 0;
    int FStartTrack = 1;
    int FEndTrack = 1;
    bool FForceDataTracks = false;
    TCDMSF FStartPos{1};
    TCDMSF FEndPos{2};
    int32_t FRangeBytes = 0;
    std::vector<uint8_t> FRipBuffer = std::vector<uint8_t>(kRipBufferBytes);
    int32_t FRipBufferSize = kRipBufferBytes;
    int FReadOffset = 0;
    std::unique_ptr<TReadOffsetShift> FShift;  // during a run with a read offset
    std::vector<uint8_t> FShifted;             // handed-out samples not yet taken
    size_t FShiftedTaken = 0;
    bool FShiftFinished = false;
};

}  // namespace rova
