#pragma once
// Reads tracks of a CD source in one run without a sink, for what only looks at the samples.
#include <functional>

#include "audio/ACS_CDROM.h"

namespace rova {

// Reads the tracks firstTrack..lastTrack (with the source's read offset) on the calling thread and
// hands every block to `block`. Raises EACSException when the drive cannot read the range.
using CdBlock = std::function<void(const char* pcm, int bytes)>;
void ReadCdTracks(TCDIn& cd, int firstTrack, int lastTrack, const CdBlock& block);
// Main thread: as ReadCdTracks, with the blocks read and handed out on a thread of their own
// while the main thread keeps processing events (the window stays responsive).
void ReadCdTracksBeside(TCDIn& cd, int firstTrack, int lastTrack, const CdBlock& block);

}  // namespace rova
