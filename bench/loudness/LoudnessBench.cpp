// What measuring a track's loudness and peak for ReplayGain costs beside the MP3 encoding of the
// same three minutes of audio, fed in the CD source's one-second blocks, as a rip does.
// Run: build/bin/bench_loudness (goal: under 0.05).
#include <benchmark/benchmark.h>

#include <cmath>

#include "loudness/LoudnessMeter.h"
#include "support/BesideMp3Sink.h"

namespace {

// Chords over seeded noise, with a quiet passage: the filters and the gating see music-like
// audio, and the MP3 encoder works as it would on music.
std::vector<uint8_t> Pcm() {
    std::vector<int16_t> samples(static_cast<size_t>(rova::bench::kBesideBytes / 2));
    uint32_t noise = 2026;
    for (size_t frame = 0; frame < samples.size() / 2; ++frame) {
        const double t = static_cast<double>(frame) / 44100.0;
        const double level = std::fmod(t, 60.0) < 10.0 ? 0.02 : 0.6;
        for (int channel = 0; channel < 2; ++channel) {
            noise = noise * 1664525u + 1013904223u;
            const double value = 0.5 * std::sin(2 * M_PI * (220.0 + 110 * channel) * t) +
                                 0.3 * std::sin(2 * M_PI * 1318.5 * t) +
                                 0.2 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
            samples[frame * 2 + channel] = static_cast<int16_t>(std::lround(level * value * 32767.0));
        }
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(samples.data());
    return {bytes, bytes + samples.size() * sizeof(int16_t)};
}

void Loudness(const uint8_t* pcm, int64_t bytes) {
    rova::loudness::TLoudnessMeter meter(44100);
    for (int64_t at = 0; at < bytes; at += rova::TCDIn::kRipBufferBytes)
        meter.Add(pcm + at, rova::TCDIn::kRipBufferBytes);
    benchmark::DoNotOptimize(rova::loudness::TrackFigures(meter.Result()));
}

}  // namespace

int main(int argc, char** argv) {
    return rova::bench::RunBesideMp3Sink(argc, argv, {"loudness", 0.05, Loudness}, Pcm());
}
