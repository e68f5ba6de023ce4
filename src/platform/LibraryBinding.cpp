/*
 * Opens a library once, resolves its exported names and reports those it lacks.
 */
#include "platform/LibraryBinding.h"

#include "platform/Exception.h"

namespace rova {

bool LibraryBinding::Load() {
    if (!FHandle) {
        // Names noted as missing during an earlier load would otherwise make RequireBound throw
        // after a good reload.
        FMissing.clear();
        FHandle = DynamicLibrary::Open(FFileName);
    }
    return FHandle != nullptr;
}

void LibraryBinding::Unload() {
    DynamicLibrary::Close(FHandle);
    // Loaded turns false with this, and the next Load opens the library again.
    FHandle = nullptr;
}

int LibraryBinding::BindAll(void* handle, const std::vector<const char*>& names,
                            std::vector<void*>& entries) {
    entries.assign(names.size(), nullptr);
    int missing = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        entries[i] = DynamicLibrary::Symbol(handle, names[i]);
        if (!entries[i]) ++missing;
    }
    return missing;
}

void LibraryBinding::RequireBound() const {
    if (!FMissing.empty()) throw EACSException(FFileName + " does not export " + FMissing.front() + ".");
}

}  // namespace rova
