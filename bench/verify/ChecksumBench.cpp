// What the per-track checksums (CRC32, AccurateRip v1/v2, sector 450, peak) cost beside the MP3
// encoding of the same three minutes of audio. Run: build/bin/bench_verify (goal: under 0.03).
#include <benchmark/benchmark.h>

#include "support/BesideMp3Sink.h"
#include "verify/TrackChecksums.h"

namespace {

// Seeded noise: the checksums cost the same whatever the samples are.
std::vector<uint8_t> Noise() {
    std::vector<uint8_t> bytes(static_cast<size_t>(rova::bench::kBesideBytes));
    uint32_t state = 2026;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

void Checksums(const uint8_t* pcm, int64_t bytes) {
    rova::verify::TTrackChecksumAccumulator accumulator(rova::verify::TrackPosition::Only,
                                                        bytes / rova::verify::kBytesPerSample);
    for (int64_t at = 0; at < bytes; at += rova::TCDIn::kRipBufferBytes)
        accumulator.Add(pcm + at, rova::TCDIn::kRipBufferBytes);
    benchmark::DoNotOptimize(accumulator.Result());
}

}  // namespace

int main(int argc, char** argv) {
    return rova::bench::RunBesideMp3Sink(argc, argv, {"checksums", 0.03, Checksums}, Noise());
}
