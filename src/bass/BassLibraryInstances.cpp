/*
 * Gives each instance of one shared library its own handle, entry table and load count, and
 * instances above 0 their own file copy, because dlopen hands back the same module for the same
 * file. A loader asks for the path, opens it and reports the handle to Loaded, which fills the
 * table and counts the load. Unload reverses this until no load is left. The objects register in
 * one process-wide list, through which RestartAll reaches them.
 */
#include "bass/BassLibraryInstances.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/DynamicLibrary.h"
#include "platform/LibraryBinding.h"

namespace rova::bass {

std::string BassDir;

namespace {

namespace fs = std::filesystem;

constexpr int kAppearTries = 10;
constexpr auto kAppearWait = std::chrono::milliseconds(10);

// Every binding alive, for RestartAll.
std::vector<BassLibraryInstances*>& LiveBindings() {
    // Built at the latest inside the first binding's constructor, so it outlives the static
    // bindings and their destructors can still take themselves out of it.
    static std::vector<BassLibraryInstances*> bindings;
    return bindings;
}

bool Exists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

}  // namespace

void YieldProcessor() {
    std::this_thread::yield();
}

BassLibraryInstances::BassLibraryInstances(std::string fileName, std::vector<const char*> names,
                                           int instances, MakeError makeError)
    : FFileName(std::move(fileName)),
      FNames(std::move(names)),
      FInstances(static_cast<size_t>(instances)),
      FMakeError(std::move(makeError)) {
    Restart();
    LiveBindings().push_back(this);
}

BassLibraryInstances::~BassLibraryInstances() {
    auto& bindings = LiveBindings();
    bindings.erase(std::remove(bindings.begin(), bindings.end(), this), bindings.end());
    DeleteTempCopies();
}

void BassLibraryInstances::Restart() {
    for (auto& instance : FInstances) {
        instance = Instance{};
        instance.entries.assign(FNames.size(), nullptr);
    }
}

void BassLibraryInstances::RestartAll() {
    for (BassLibraryInstances* binding : LiveBindings()) binding->Restart();
}

void BassLibraryInstances::Fail(const std::string& message) const {
    std::rethrow_exception(FMakeError(message));
}

BassLibraryInstances::Instance& BassLibraryInstances::At(int instance) {
    if (instance < 0 || instance >= Instances())
        Fail("Invalid instance number " + std::to_string(instance) + " for " + FFileName);
    return FInstances[static_cast<size_t>(instance)];
}

std::string BassLibraryInstances::LibraryPath(int instance, bool makeCopy, bool checkedCopy) {
    At(instance);
    if (instance == 0) return BassDir + FFileName;
    const fs::path file(FFileName);
    // Instance 1 of libbass.so becomes libbass1.so in the temporary folder. A file already there
    // is reused without being recorded, so DeleteTempCopies leaves it in place.
    const std::string target = (fs::temp_directory_path() /
                                (file.stem().string() + std::to_string(instance) + file.extension().string()))
                                   .string();
    if (makeCopy && !Exists(target)) CopyLibrary(target, checkedCopy);
    return target;
}

void BassLibraryInstances::CopyLibrary(const std::string& target, bool checkedCopy) {
    const std::string source = BassDir + FFileName;
    if (checkedCopy && !Exists(source)) Fail("Cannot locate Bass library : " + source);
    std::error_code error;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    if (checkedCopy) {
        if (error) Fail("Cannot create Temp file : " + target);
        // The counter reaches 10 before a tenth sleep, so the wait is at most nine sleeps of 10
        // ms.
        int tries = 0;
        while (!Exists(target) && ++tries < kAppearTries) std::this_thread::sleep_for(kAppearWait);
        if (!Exists(target)) Fail("Create Temp file failed : " + target);
    }
    // An unchecked copy is listed even when it failed; DeleteTempCopies tests for the file before
    // removing it.
    FTempCopies.push_back(target);
}

int BassLibraryInstances::Bind(int instance) {
    Instance& state = At(instance);
    return LibraryBinding::BindAll(state.handle, FNames, state.entries);
}

void BassLibraryInstances::Unbind(int instance) {
    Instance& state = At(instance);
    state.handle = nullptr;
    state.ReloadPending = true;
    state.LoadCount = 0;
    state.entries.assign(FNames.size(), nullptr);
}

int BassLibraryInstances::Loaded(int instance, void* handle) {
    Instance& state = At(instance);
    if (!handle) return 0;
    // Loading a module that is still open yields the same handle, so a repeated load only raises
    // the count. If names are missing, the early return leaves both LoadCount and ReloadPending as
    // they were.
    if (state.ReloadPending || state.handle != handle) {
        state.handle = handle;
        if (const int missing = Bind(instance); missing > 0) return missing;
    }
    state.ReloadPending = false;
    ++state.LoadCount;
    return 0;
}

void BassLibraryInstances::Unload(int instance) {
    Instance& state = At(instance);
    // With a count of 2 the close leaves 1 and the entries stay bound. After a load with missing
    // names the count goes from 0 to -1, and Unbind sets it back to 0.
    if (state.handle && DynamicLibrary::Close(state.handle)) --state.LoadCount;
    if (state.handle && state.LoadCount > 0) return;
    Unbind(instance);
}

void* BassLibraryInstances::Entry(size_t function, int instance) {
    return At(instance).entries.at(function);
}

void BassLibraryInstances::DeleteTempCopies() {
    while (!FTempCopies.empty()) {
        std::error_code ignored;
        if (Exists(FTempCopies.back())) fs::remove(FTempCopies.back(), ignored);
        FTempCopies.pop_back();
    }
}

}  // namespace rova::bass
