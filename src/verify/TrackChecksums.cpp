#include "verify/TrackChecksums.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace rova::verify {

namespace {

uint32_t SampleWord(const uint8_t* pcm) {
    return uint32_t(pcm[0]) | uint32_t(pcm[1]) << 8 | uint32_t(pcm[2]) << 16 | uint32_t(pcm[3]) << 24;
}

int HighestMagnitude(const uint8_t* pcm, int64_t values, int peak) {
    for (int64_t i = 0; i < values; ++i) {
        const int value = int16_t(uint16_t(pcm[2 * i]) | uint16_t(pcm[2 * i + 1]) << 8);
        peak = std::max(peak, value < 0 ? -value : value);
    }
    return peak;
}

}  // namespace

uint32_t SectorChecksum(const uint8_t* sectorPcm) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < kSamplesPerSector; ++i) sum += SampleWord(sectorPcm + kBytesPerSample * i) * (i + 1);
    return sum;
}

TTrackChecksumAccumulator::TTrackChecksumAccumulator(TrackPosition position, int64_t trackSamples)
    : FFirstCounted(position == TrackPosition::First || position == TrackPosition::Only ? kEdgeSkipSamples - 1 : 0),
      FEndCounted(position == TrackPosition::Last || position == TrackPosition::Only
                      ? trackSamples - kEdgeSkipSamples
                      : trackSamples),
      FCrc32(static_cast<uint32_t>(crc32_z(0, nullptr, 0))) {}

void TTrackChecksumAccumulator::Add(const uint8_t* pcm, size_t bytes) {
    if (FPartialBytes > 0) {
        const size_t taken = std::min(bytes, kBytesPerSample - FPartialBytes);
        std::memcpy(FPartial + FPartialBytes, pcm, taken);
        FPartialBytes += taken;
        pcm += taken;
        bytes -= taken;
        if (FPartialBytes < kBytesPerSample) return;
        AddWhole(FPartial, 1);
        FPartialBytes = 0;
    }
    const size_t whole = bytes / kBytesPerSample;
    AddWhole(pcm, static_cast<int64_t>(whole));
    FPartialBytes = bytes % kBytesPerSample;
    std::memcpy(FPartial, pcm + whole * kBytesPerSample, FPartialBytes);
}

void TTrackChecksumAccumulator::AddWhole(const uint8_t* pcm, int64_t samples) {
    if (samples == 0) return;
    FCrc32 = static_cast<uint32_t>(crc32_z(FCrc32, pcm, static_cast<size_t>(samples) * kBytesPerSample));
    FPeak = HighestMagnitude(pcm, 2 * samples, FPeak);

    const int64_t end = FSamples + samples;
    uint32_t low = FSumLow;
    uint32_t high = FSumHigh;
    for (int64_t i = std::max(FSamples, FFirstCounted); i < std::min(end, FEndCounted); ++i) {
        const uint64_t product = uint64_t(SampleWord(pcm + kBytesPerSample * (i - FSamples))) * uint64_t(i + 1);
        low += static_cast<uint32_t>(product);
        high += static_cast<uint32_t>(product >> 32);
    }
    FSumLow = low;
    FSumHigh = high;

    const int64_t probeStart = int64_t(kProbeSector) * kSamplesPerSector;
    for (int64_t i = std::max(FSamples, probeStart); i < std::min(end, probeStart + kSamplesPerSector); ++i)
        FSector450 += SampleWord(pcm + kBytesPerSample * (i - FSamples)) * static_cast<uint32_t>(i - probeStart + 1);
    FSamples = end;
}

TrackChecksums TTrackChecksumAccumulator::Result() const {
    return {.crc32 = FCrc32,
            .arV1 = FSumLow,
            .arV2 = FSumLow + FSumHigh,
            .sector450 = FSector450,
            .peak = FPeak};
}

}  // namespace rova::verify
