// Throughput of the WAV sink and the null sink fed from memory, beside dd writing the same
// amount to the same folder. Run: build/bin/bench_wave [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "audio/ACS_Misc.h"
#include "audio/ACS_Wave.h"
#include "platform/DynamicLibrary.h"

namespace {

constexpr int64_t kBytesPerRun = 256LL << 20;

// Hands out a prepared buffer over and over: no work per byte.
class MemorySource : public rova::TACSInput {
public:
    std::vector<char> Data = std::vector<char>(1 << 20, 7);
    int GetBitsPerSample() override { return 16; }
    int GetChannels() override { return 2; }
    int GetSampleRate() override { return 44100; }
    void OpenInput() override {
        FPosition = 0;
        FSize = static_cast<int32_t>(kBytesPerRun);
        FBusy = true;
    }
    void CloseInput() override { FBusy = false; }
    int ReadData(void* buffer, int size) override {
        const int64_t left = kBytesPerRun - Position();
        const int count = static_cast<int>(std::min<int64_t>({size, left, static_cast<int64_t>(Data.size())}));
        std::memcpy(buffer, Data.data(), static_cast<size_t>(count));
        FPosition += count;
        return count;
    }
};

std::string BenchFolder() {
    const std::string folder = rova::DynamicLibrary::ExecutableFolder() + "/bench-scratch";
    std::filesystem::create_directories(folder);
    return folder;
}

// Runs one sink to the end of its source and waits for OnDone.
void RunToEnd(rova::TACSOutput& sink) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    sink.OnDone = [&](rova::TComponent*) {
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    };
    sink.Run();
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return done; });
}

void BM_WaveOutPcm(benchmark::State& state) {
    MemorySource source;
    rova::TWaveOut sink;
    sink.SetInput(&source);
    sink.SetFileName(BenchFolder() + "/wave.wav");
    for (auto _ : state) RunToEnd(sink);
    state.SetBytesProcessed(state.iterations() * kBytesPerRun);
    std::filesystem::remove(BenchFolder() + "/wave.wav");
}
BENCHMARK(BM_WaveOutPcm)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_NullOut(benchmark::State& state) {
    MemorySource source;
    rova::TNULLOut sink;
    sink.SetInput(&source);
    for (auto _ : state) RunToEnd(sink);
    state.SetBytesProcessed(state.iterations() * kBytesPerRun);
}
BENCHMARK(BM_NullOut)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_DdSameAmount(benchmark::State& state) {
    const std::string target = BenchFolder() + "/dd.raw";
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
