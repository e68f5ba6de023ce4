// What the per-track checksums (CRC32, AccurateRip v1/v2, sector 450, peak) cost beside the MP3
// encoding of the same three minutes of audio, fed in the CD source's one-second blocks.
// Run: build/bin/bench_verify. Prints checksums / MP3 encoding in CPU time at the end
// (goal: under 0.03).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "audio/ACS_CDROM.h"
#include "audio/ACS_LAME.h"
#include "support/MemorySource.h"
#include "support/SinkRunner.h"
#include "verify/TrackChecksums.h"

namespace {

constexpr int64_t kSeconds = 180;
constexpr int64_t kBytes = kSeconds * rova::TCDIn::kRipBufferBytes;

// Seeded noise: the checksums cost the same whatever the samples are.
const std::vector<uint8_t>& Pcm() {
    static const std::vector<uint8_t> pcm = [] {
        std::vector<uint8_t> bytes(static_cast<size_t>(kBytes));
        uint32_t state = 2026;
        for (auto& byte : bytes) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<uint8_t>(state >> 24);
        }
        return bytes;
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

void BM_TrackChecksums(benchmark::State& state) {
    const auto& pcm = Pcm();
    for (auto _ : state) {
        const double start = ProcessCpuSeconds();
        rova::verify::TTrackChecksumAccumulator accumulator(rova::verify::TrackPosition::Only,
                                                            kBytes / rova::verify::kBytesPerSample);
        for (int64_t at = 0; at < kBytes; at += rova::TCDIn::kRipBufferBytes)
            accumulator.Add(pcm.data() + at, rova::TCDIn::kRipBufferBytes);
        benchmark::DoNotOptimize(accumulator.Result());
        Runs()["checksums"].push_back(ProcessCpuSeconds() - start);
        state.SetIterationTime(Runs()["checksums"].back());
    }
}

// The sink the rip uses for MP3 at its defaults, on the same audio.
void BM_Mp3Sink(benchmark::State& state) {
    rova::bench::MemorySource source(Pcm().data(), kBytes, kBytes);
    rova::TMP3Out sink;
    sink.SetInput(&source);
    sink.SetFileName(rova::bench::ScratchPath("verify.mp3"));
    for (auto _ : state) {
        const double start = ProcessCpuSeconds();
        rova::bench::RunToEnd(sink);
        Runs()["mp3"].push_back(ProcessCpuSeconds() - start);
        state.SetIterationTime(Runs()["mp3"].back());
    }
}

BENCHMARK(BM_TrackChecksums)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_Mp3Sink)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Pcm();  // prepared before any timing
    benchmark::RunSpecifiedBenchmarks();
    std::printf("checksums / MP3 sink: CPU time %.4f (goal < 0.03)\n",
                Median(Runs()["checksums"]) / Median(Runs()["mp3"]));
    benchmark::Shutdown();
    return 0;
}
