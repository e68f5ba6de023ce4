#pragma once
// The CD player's own state: whether a track plays, and per drive number the stream last created
// for it. Plays and stops through BASS and BASS CD of the instance the program uses; the window
// owns one and hands it to the player routines with its controls. Main thread only.
#include <array>

#include "BassApi.h"

namespace rova::bass {

class TCdPlayerState {
public:
    // Sets the playback device up for `window` unless a track plays already. False only when BASS
    // has no driver for it (another player may hold the device); any other refusal is left to the
    // stream's start to show.
    bool OpenOutput(void* window);
    // Makes the stream of `track` (from 0) of `drive` the drive's stream and counts the player as
    // playing; raises EBassCD for a drive number the table has no entry for.
    void CreateStream(int drive, int track);
    // Starts the drive's stream; false when it cannot play.
    bool Start(int drive) const;
    // Stops and frees the drive's stream and the playback device. False, doing nothing, when
    // nothing was started and no start failed.
    bool Stop(int drive);

    bool Playing() const { return FPlaying; }
    // The stream last created for `drive`; 0 for a drive number the table has no entry for.
    HSTREAM StreamOf(int drive) const;

private:
    static constexpr int kDriveEntries = 10;
    static bool HasStreamEntry(int drive) { return drive >= 0 && drive < kDriveEntries; }

    bool FPlaying = false;
    std::array<HSTREAM, kDriveEntries> FStreams{};
};

}  // namespace rova::bass
