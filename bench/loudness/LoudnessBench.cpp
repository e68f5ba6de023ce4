// What measuring a track's loudness and peak for ReplayGain costs beside the MP3 encoding of the
// same three minutes of audio, fed in the CD source's one-second blocks, as a rip does.
// Run: build/bin/bench_loudness. Prints loudness / MP3 sink in CPU time at the end
// (goal: under 0.05).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "audio/ACS_CDROM.h"
#include "audio/ACS_LAME.h"
#include "loudness/LoudnessMeter.h"
#include "support/MemorySource.h"
#include "support/SinkRunner.h"

namespace {

constexpr int64_t kSeconds = 180;
constexpr int64_t kBytes = kSeconds * rova::TCDIn::kRipBufferBytes;

// Chords over seeded noise, with a quiet passage: the filters and the gating see music-like
// audio, and the MP3 encoder works as it would on music.
const std::vector<int16_t>& Pcm() {
    static const std::vector<int16_t> pcm = [] {
        std::vector<int16_t> samples(static_cast<size_t>(kBytes / 2));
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
        return samples;
    }();
    return pcm;
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of every run, per benchmark, for the ratio at the end.
std::map<std::string, std::vector<double>>& Runs() {
    static std::map<std::string, std::vector<double>> runs;
    return runs;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

void BM_LoudnessMeter(benchmark::State& state) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(Pcm().data());
    for (auto _ : state) {
        const double start = ProcessCpuSeconds();
        rova::loudness::TLoudnessMeter meter(44100);
        for (int64_t at = 0; at < kBytes; at += rova::TCDIn::kRipBufferBytes)
            meter.Add(bytes + at, rova::TCDIn::kRipBufferBytes);
        benchmark::DoNotOptimize(rova::loudness::TrackFigures(meter.Result()));
        Runs()["loudness"].push_back(ProcessCpuSeconds() - start);
        state.SetIterationTime(Runs()["loudness"].back());
    }
}

// The sink a rip uses for MP3 at its defaults, on the same audio.
void BM_Mp3Sink(benchmark::State& state) {
    rova::bench::MemorySource source(Pcm().data(), kBytes, kBytes);
    rova::TMP3Out sink;
    sink.SetInput(&source);
    sink.SetFileName(rova::bench::ScratchPath("loudness.mp3"));
    for (auto _ : state) {
        const double start = ProcessCpuSeconds();
        rova::bench::RunToEnd(sink);
        Runs()["mp3"].push_back(ProcessCpuSeconds() - start);
        state.SetIterationTime(Runs()["mp3"].back());
    }
}

BENCHMARK(BM_LoudnessMeter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Mp3Sink)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Pcm();  // prepared before any timing
    benchmark::RunSpecifiedBenchmarks();
    std::printf("loudness / MP3 sink: CPU time %.4f (goal < 0.05)\n",
                Median(Runs()["loudness"]) / Median(Runs()["mp3"]));
    benchmark::Shutdown();
    return 0;
}
