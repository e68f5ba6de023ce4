#pragma once
// Checksums of one ripped track, fed block by block with the PCM as it is read (16-bit stereo,
// little-endian, left sample first): the CRC32 of the bytes, the AccurateRip v1 and v2 checksums,
// the AccurateRip checksum of the sector at frame 450 (what the database keeps for finding a
// drive's read offset), and the peak level.
#include <cstddef>
#include <cstdint>

#include "audio/CdReadOffset.h"

namespace rova::verify {

constexpr int kSamplesPerSector = kCdSamplesPerSector;
constexpr int kBytesPerSample = kCdBytesPerSample;
// AccurateRip leaves out the samples with multipliers below this at the start of a disc's first
// track (five sectors less one sample) and this many at the end of its last track: drives with
// different read offsets cannot all read them.
constexpr int64_t kEdgeSkipSamples = 5 * kSamplesPerSector;
// The sector of a track whose checksum the database keeps beside the track's.
constexpr int kProbeSector = 450;

// Where the track sits on the disc, for the edge skips.
enum class TrackPosition { Middle, First, Last, Only };

struct TrackChecksums {
    uint32_t crc32 = 0;
    uint32_t arV1 = 0;
    uint32_t arV2 = 0;
    uint32_t sector450 = 0;  // 0 when the track is shorter than 451 sectors
    int peak = 0;            // highest absolute sample, 0 to 32768
};

// The AccurateRip checksum of one sector on its own (multipliers 1 to 588).
uint32_t SectorChecksum(const uint8_t* sectorPcm);

class TTrackChecksumAccumulator {
public:
    // trackSamples: the track's length in stereo samples, as the table of contents gives it.
    TTrackChecksumAccumulator(TrackPosition position, int64_t trackSamples);

    // Any number of bytes; a sample split between two blocks is put together. Samples past the
    // track's length count for the CRC32 and the peak only.
    void Add(const uint8_t* pcm, size_t bytes);
    // The checksums of what was added so far.
    TrackChecksums Result() const;
    int64_t SamplesAdded() const { return FSamples; }

private:
    void AddWhole(const uint8_t* pcm, int64_t samples);

    int64_t FFirstCounted;  // index of the first sample the AccurateRip sums count
    int64_t FEndCounted;    // one past the last
    int64_t FSamples = 0;
    uint32_t FCrc32;
    uint32_t FSumLow = 0;
    uint32_t FSumHigh = 0;
    uint32_t FSector450 = 0;
    int FPeak = 0;
    uint8_t FPartial[kBytesPerSample] = {};
    size_t FPartialBytes = 0;
};

}  // namespace rova::verify
