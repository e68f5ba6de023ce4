#include "support/BesideMp3Sink.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

#include "audio/ACS_LAME.h"
#include "support/MemorySource.h"
#include "support/SinkRunner.h"

namespace rova::bench {

namespace {

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// Times `work` in CPU seconds per run, kept in `runs` for the ratio at the end.
void Register(const std::string& name, std::vector<double>& runs, std::function<void()> work) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [&runs, work](benchmark::State& state) {
                                     for (auto _ : state) {
                                         const double start = ProcessCpuSeconds();
                                         work();
                                         runs.push_back(ProcessCpuSeconds() - start);
                                         state.SetIterationTime(runs.back());
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(5);
}

}  // namespace

int RunBesideMp3Sink(int argc, char** argv, const StageBeside& stage, const std::vector<uint8_t>& pcm) {
    benchmark::Initialize(&argc, argv);
    std::vector<double> stageRuns, sinkRuns;
    Register(stage.name, stageRuns, [&] { stage.run(pcm.data(), kBesideBytes); });
    // The sink a rip uses for MP3 at its defaults.
    MemorySource source(pcm.data(), kBesideBytes, kBesideBytes);
    TMP3Out sink;
    sink.SetInput(&source);
    sink.SetFileName(ScratchPath(stage.name + ".mp3"));
    Register("mp3 sink", sinkRuns, [&] { RunToEnd(sink); });
    benchmark::RunSpecifiedBenchmarks();
    std::printf("%s / MP3 sink: CPU time %.4f (goal < %.2f)\n", stage.name.c_str(),
                Median(stageRuns) / Median(sinkRuns), stage.goal);
    benchmark::Shutdown();
    return 0;
}

}  // namespace rova::bench
