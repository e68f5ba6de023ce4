#pragma once
// Reads what the offset finder needs of one audio track through the CD source: the track with
// kMaxReadOffset samples of its neighbours on either side, as the drive delivers them.
#include "audio/ACS_CDROM.h"
#include "verify/DiscToc.h"
#include "verify/ReadOffsetFinder.h"

namespace rova::cli {

// index: the track's place in toc.tracks (an audio track); audioOrdinal: its place among the audio
// tracks. Neighbours that are data tracks, and what lies beyond the disc, count as zeros.
// Raises EACSException when the drive cannot read the range.
verify::OffsetProbe ReadOffsetProbe(TCDIn& cd, const verify::DiscToc& toc, size_t index, size_t audioOrdinal);

}  // namespace rova::cli
