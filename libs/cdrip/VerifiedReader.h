#pragma once
// Reads a sector range through cdparanoia's overlap verification with a bounded number of
// retries, so a damaged disc slows down but never hangs. Open, Close and Read from one thread at
// a time; the progress and error counts may be read from any thread meanwhile.
#include <atomic>
#include <cstdint>
#include <string>

#include "CdDriveList.h"

typedef struct cdrom_drive_s cdrom_drive_t;
typedef struct cdrom_paranoia_s cdrom_paranoia_t;

namespace cdrip {

class VerifiedReader {
public:
    static constexpr int kSectorBytes = 2352;
    static constexpr int kMaxRetries = 20;

    // Prepares reading [start, end); false when the drive or image cannot be opened for reading.
    // A range that begins where the parked one ended, on the same unchanged disc, goes on from
    // there: an album ripped track after track is read as one stream, without opening the drive
    // and verifying the first sectors again for every track.
    bool Open(const std::string& device, int32_t start, int32_t end);
    // Ends the range but keeps the drive open for a range that follows on.
    void Park();
    // Must be called before the reader is dropped: it does not close the drive by itself, so that it
    // can live in state that is never destroyed.
    void Close();

    // Fills whole sectors, at most maxBytes; 0 when the range is exhausted or the reader is closed.
    // A sector the drive cannot deliver after the retries is counted; its bytes are whatever
    // paranoia made of it (silence when nothing was read).
    int Read(uint8_t* buffer, int maxBytes);

    int32_t CurrentSector() const { return FNext; }
    int PercentCompleted() const;
    // Of the open range, or of the last one until the next Open.
    int UnreadableSectors() const { return FUnreadable; }
    int JitterCorrections() const { return FJitter; }

private:
    bool ContinuesParkedRange(const std::string& device, int32_t start);
    bool ReadSector(uint8_t* target);
    bool DriveReadsSector(int32_t sector);
    bool IsAudioSector(int32_t sector);
    bool ReadRawSector(uint8_t* target);

    cdrom_drive_t* FDrive = nullptr;
    cdrom_paranoia_t* FParanoia = nullptr;
    bool FParked = false;
    std::string FDevice;
    rova::cd::FileIdentity FDeviceIdentity;
    std::atomic<int32_t> FStart{0};
    std::atomic<int32_t> FNext{0};
    std::atomic<int32_t> FEnd{0};
    std::atomic<int> FUnreadable{0};
    std::atomic<int> FJitter{0};
    bool FTroubleSeen = false;
    bool FParanoiaSeekNeeded = false;
    // The track the last sector looked at lies in: its bounds and whether it is audio.
    int32_t FKindFirst = 0;
    int32_t FKindLast = -1;
    bool FKindAudio = true;
};

}  // namespace cdrip
