#include "support/SinkRunner.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/DynamicLibrary.h"

namespace rova::bench {

void RunToEnd(TACSOutput& sink) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    sink.OnDone = [&](TComponent*) {
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    };
    sink.OnThreadException = [&](TComponent*, const std::exception& e) {
        std::fprintf(stderr, "run failed: %s\n", e.what());
        std::abort();
    };
    sink.Run();
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return done; });
}

std::string ScratchPath(const std::string& name) {
    const std::string folder = DynamicLibrary::ExecutableFolder() + "/bench-scratch";
    std::filesystem::create_directories(folder);
    return folder + "/" + name;
}

}  // namespace rova::bench
