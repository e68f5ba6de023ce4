// TMP3Out beside the lame tool and TVorbisOut beside oggenc, on the same three minutes of
// stereo 44.1 kHz PCM at the same settings, in one run. Prints our time / theirs at the end.
// Run: build/bin/bench_encoders. Repetitions of the four are interleaved at random, so a
// machine busy with other work weighs on both sides alike. The ratios compare medians of the
// CPU time each encode used, and of the wall time beside it.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "audio/ACS_LAME.h"
#include "audio/ACS_Vorbis.h"
#include "support/MemorySource.h"
#include "support/SinkRunner.h"

extern char** environ;

namespace {

using rova::bench::ScratchPath;

constexpr int kSampleRate = 44100;
constexpr int kSeconds = 180;

// Chords with a slow sweep and a little noise: something with the spread of music, the
// same for every run.
const std::vector<int16_t>& Pcm() {
    static const std::vector<int16_t> pcm = [] {
        std::vector<int16_t> samples(static_cast<size_t>(kSampleRate) * kSeconds * 2);
        uint32_t noise = 12345;
        for (size_t frame = 0; frame < samples.size() / 2; ++frame) {
            const double t = static_cast<double>(frame) / kSampleRate;
            const double sweep = 220.0 * std::pow(2.0, std::fmod(t / 20.0, 3.0));
            for (int channel = 0; channel < 2; ++channel) {
                noise = noise * 1664525u + 1013904223u;
                const double value = 0.3 * std::sin(2 * M_PI * sweep * t) +
                                     0.2 * std::sin(2 * M_PI * (330.0 + 110 * channel) * t) +
                                     0.1 * std::sin(2 * M_PI * 1760.0 * t) * std::sin(2 * M_PI * 0.5 * t) +
                                     0.05 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
                samples[frame * 2 + channel] = static_cast<int16_t>(std::lround(value * 32767.0));
            }
        }
        return samples;
    }();
    return pcm;
}

// The prepared PCM once through.
rova::bench::MemorySource PcmSource() {
    const auto bytes = static_cast<int64_t>(Pcm().size() * 2);
    return rova::bench::MemorySource(Pcm().data(), bytes, bytes);
}

// The same PCM as a WAV file for the outside encoders.
const std::string& WaveFile() {
    static const std::string path = [] {
        const std::string file = ScratchPath("encoders-input.wav");
        const auto put32 = [](std::ofstream& out, uint32_t v) {
            out.write(reinterpret_cast<const char*>(&v), 4);
        };
        const auto put16 = [](std::ofstream& out, uint16_t v) {
            out.write(reinterpret_cast<const char*>(&v), 2);
        };
        const auto bytes = static_cast<uint32_t>(Pcm().size() * 2);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write("RIFF", 4);
        put32(out, bytes + 36);
        out.write("WAVEfmt ", 8);
        put32(out, 16);
        put16(out, 1);
        put16(out, 2);
        put32(out, kSampleRate);
        put32(out, kSampleRate * 4);
        put16(out, 4);
        put16(out, 16);
        out.write("data", 4);
        put32(out, bytes);
        out.write(reinterpret_cast<const char*>(Pcm().data()), bytes);
        return file;
    }();
    return path;
}

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double CpuSeconds(const rusage& usage) {
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One measured encode: CPU seconds it used (what the ratio compares, as a busy machine
// disturbs them less than wall time) and wall seconds beside them.
void Record(benchmark::State& state, double cpu, double wall) {
    state.SetIterationTime(cpu);
    state.counters["wall_ms"] = wall * 1000.0;
}

// Runs the sink to its end; CPU time of the whole process, which is the worker's while the
// main thread waits.
void MeasureSink(benchmark::State& state, rova::TACSOutput& sink) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const double start = WallSeconds();
    rova::bench::RunToEnd(sink);
    const double wall = WallSeconds() - start;
    getrusage(RUSAGE_SELF, &after);
    Record(state, CpuSeconds(after) - CpuSeconds(before), wall);
}

void MeasureTool(benchmark::State& state, std::vector<std::string> argv) {
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    const double start = WallSeconds();
    pid_t pid;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        std::abort();
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double wall = WallSeconds() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    Record(state, CpuSeconds(usage), wall);
}

void BM_TMP3Out(benchmark::State& state) {
    rova::bench::MemorySource source = PcmSource();
    rova::TMP3Out sink;
    sink.SetInput(&source);
    sink.SetFileName(ScratchPath("ours.mp3"));
    sink.SetBitRate(rova::mybr128);
    sink.SetQuality(rova::ql5);
    for (auto _ : state) MeasureSink(state, sink);
}

// The settings of TMP3Out's defaults: CBR 128, quality 5, plain stereo; the tool's own
// ReplayGain analysis is off, as the library's default leaves it.
void BM_LameTool(benchmark::State& state) {
    const std::string& input = WaveFile();
    for (auto _ : state)
        MeasureTool(state, {"lame", "--quiet", "--noreplaygain", "-b", "128", "--cbr", "-q", "5", "-m", "s",
                            input, ScratchPath("theirs.mp3")});
}

void BM_TVorbisOut(benchmark::State& state) {
    rova::bench::MemorySource source = PcmSource();
    rova::TVorbisOut sink;
    sink.SetInput(&source);
    sink.SetFileName(ScratchPath("ours.ogg"));
    for (auto _ : state) MeasureSink(state, sink);
}

// oggenc's -q 2 is Vorbis quality 0.2, TVorbisOut's default Compression.
void BM_OggencTool(benchmark::State& state) {
    const std::string& input = WaveFile();
    for (auto _ : state)
        MeasureTool(state, {"oggenc", "--quiet", "-q", "2", "-o", ScratchPath("theirs.ogg"), input});
}

BENCHMARK(BM_TMP3Out)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LameTool)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_TVorbisOut)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_OggencTool)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Collects CPU and wall time of every repetition; the ratios compare medians.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            Cpu[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            Wall[run.run_name.function_name].push_back(run.counters.at("wall_ms").value);
        }
    }
    static double Median(std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times.empty() ? 0 : times[times.size() / 2];
    }
    std::map<std::string, std::vector<double>> Cpu, Wall;
};

}  // namespace

int main(int argc, char** argv) {
    // Defaults that the command line can override.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, interleaving});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    WaveFile();  // prepared before any timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char* ours, const char* theirs) {
        if (!reporter.Cpu.count(ours) || !reporter.Cpu.count(theirs)) return;
        std::printf(
            "%-14s / %-14s: CPU time %.3f (goal <= 1.05), wall time %.3f\n", ours, theirs,
            RatioReporter::Median(reporter.Cpu[ours]) / RatioReporter::Median(reporter.Cpu[theirs]),
            RatioReporter::Median(reporter.Wall[ours]) / RatioReporter::Median(reporter.Wall[theirs]));
    };
    ratio("BM_TMP3Out", "BM_LameTool");
    ratio("BM_TVorbisOut", "BM_OggencTool");
    benchmark::Shutdown();
    return 0;
}
