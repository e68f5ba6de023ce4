#include "audio/LibraryBinding.h"

#include "platform/Exception.h"

namespace rova {

bool LibraryBinding::Load() {
    if (!FHandle) {
        FMissing.clear();
        FHandle = DynamicLibrary::Open(FFileName);
    }
    return FHandle != nullptr;
}

void LibraryBinding::Unload() {
    DynamicLibrary::Close(FHandle);
    FHandle = nullptr;
}

void LibraryBinding::RequireBound() const {
    if (!FMissing.empty()) throw EACSException(FFileName + " does not export " + FMissing.front() + ".");
}

}  // namespace rova
