// Throughput of the WAV sink and the null sink fed from memory, beside dd writing the same
// amount to the same folder. Run: build/bin/bench_wave [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/ACS_Misc.h"
#include "audio/ACS_Wave.h"
#include "support/MemorySource.h"
#include "support/SinkRunner.h"

namespace {

using rova::bench::ScratchPath;

constexpr int64_t kBytesPerRun = 256LL << 20;

// One megabyte handed out over and over.
const std::vector<char> kBuffer(1 << 20, 7);

void BM_WaveOutPcm(benchmark::State& state) {
    rova::bench::MemorySource source(kBuffer.data(), static_cast<int64_t>(kBuffer.size()), kBytesPerRun);
    rova::TWaveOut sink;
    sink.SetInput(&source);
    sink.SetFileName(ScratchPath("wave.wav"));
    for (auto _ : state) rova::bench::RunToEnd(sink);
    state.SetBytesProcessed(state.iterations() * kBytesPerRun);
    std::filesystem::remove(ScratchPath("wave.wav"));
}
BENCHMARK(BM_WaveOutPcm)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_NullOut(benchmark::State& state) {
    rova::bench::MemorySource source(kBuffer.data(), static_cast<int64_t>(kBuffer.size()), kBytesPerRun);
    rova::TNULLOut sink;
    sink.SetInput(&source);
    for (auto _ : state) rova::bench::RunToEnd(sink);
    state.SetBytesProcessed(state.iterations() * kBytesPerRun);
}
BENCHMARK(BM_NullOut)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_DdSameAmount(benchmark::State& state) {
    const std::string target = ScratchPath("dd.raw");
    const std::string command = "dd if=/dev/zero of='" + target + "' bs=16384 count=" +
                                std::to_string(kBytesPerRun / 16384) + " status=none";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("dd failed");
    state.SetBytesProcessed(state.iterations() * kBytesPerRun);
    std::filesystem::remove(target);
}
BENCHMARK(BM_DdSameAmount)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
