/*
 * Binds the WMA add-on through a single BassLibraryInstances object built on first use. The name
 * table and the BassWmaFunction enum come from the same macro list, so an enum value is also the
 * index of its entry. LoadBassWma checks the BASS library of the same instance, then opens, binds
 * and counts; the other functions pass straight on to the binding.
 */
#include "bass/BassWMA_Dynamic.h"

#include <filesystem>

#include "bass/Bass_Dynamic.h"
#include "bass/BassLibraryInstances.h"
#include "platform/DynamicLibrary.h"

namespace rova::bass {

namespace {

BassLibraryInstances& Binding() {
    static BassLibraryInstances binding(
        kBassWmaFileName,
        {
#define ROVA_NAME(name) #name,
            ROVA_BASSWMA_NAMES(ROVA_NAME)
#undef ROVA_NAME
        },
        3, [](const std::string& message) { return std::make_exception_ptr(EBassWma(message)); });
    return binding;
}

}  // namespace

std::string BassWmaLibraryPath(int instance, bool makeCopy) {
    // Unchecked: a failed copy raises nothing here and shows only when LoadBassWma gets no handle.
    return Binding().LibraryPath(instance, makeCopy, false);
}

void LoadBassWma(int instance) {
    BassLibraryInstances& binding = Binding();
    BassLibraryInstances::Instance& state = binding.At(instance);
    CheckBassVersion(instance);
    const std::string path = BassWmaLibraryPath(instance, true);
    void* handle = DynamicLibrary::Open(path);
    if (const int missing = binding.Loaded(instance, handle); missing > 0)
        throw EBassWma("Load BassWMA error count = " + std::to_string(missing));
    if (binding.IsLoaded(instance)) return;
    // A private copy that does not load is taken as broken: delete it once and copy afresh.
    if (instance >= 1 && !handle && state.RetryAllowed) {
        // Cleared before the recursion, so the second pass cannot recurse again. If remove deletes
        // no file there is nothing to replace, and the exception below is raised.
        state.RetryAllowed = false;
        std::error_code error;
        if (std::filesystem::remove(path, error)) {
            LoadBassWma(instance);
            return;
        }
    }
    throw EBassWma("Library not loaded : " + BassWmaLibraryPath(instance, false));
}

void UnloadBassWma(int instance) {
    Binding().Unload(instance);
}
void UnbindBassWma(int instance) {
    Binding().Unbind(instance);
}
int32_t BassWmaLoadCount(int instance) {
    return Binding().At(instance).LoadCount;
}
void* BassWmaEntry(BassWmaFunction function, int instance) {
    return Binding().Entry(static_cast<size_t>(function), instance);
}

}  // namespace rova::bass
